#pragma once
// The pile counts: a grid with a header row and column, then the five piles (hand, deck,
// graveyard, removed from game, extra deck) by "You" and "Opp".
#include <string_view>

#include "platform/controls/grid.hpp"

namespace platform {
class Container;
}

namespace tw {

// The duel window composes it in its side column.
class PileCounts {
public:
    explicit PileCounts(platform::Container& window);

    platform::Grid Stats;

    // The headers, at the load.
    void LabelStats();
    // The opponent's count of one pile, 1 (hand) to 5 (extra deck), as received.
    void ShowOpponentCount(int pile, std::string_view count);
    // The opponent's counts emptied: the next opponent may never send theirs.
    void ClearOpponentCounts();

private:
    void Design();
};

}  // namespace tw
