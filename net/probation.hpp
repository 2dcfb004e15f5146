#pragma once
// While listening, the port is open to the whole internet: a scan, a loop that connects again as
// soon as it is let go, a connection that never speaks. None of them may take the one seat, keep
// the port from the opponent, or write anything. So a connection is first only a candidate on
// the duel window's lobby, and nothing is said or sent for it; the first to send a whole duel
// frame (a table speaks first: its challenge) is taken as the connection while the port goes on
// listening. The connection so taken is on probation until it has answered our challenge right.
// One that closes, fails, stays silent or answers wrongly for kProbationMs is let go without a
// box, the panel goes back as Listen left it, and the next candidate that greeted is taken.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/probation_state.hpp"
#include "platform/tcp/tcp_lobby.hpp"

namespace tw {
class Tablewright;

inline constexpr int kProbationMs = 10000;
inline constexpr std::string_view kCameAndWent = "A connection came and went without a duel; still listening.";
// However often connections fail their probation, the line above is written this seldom at most,
// so that nothing a visitor does can fill the duel log or the game log.
inline constexpr std::int64_t kCameAndWentEveryMs = 60000;

// How a candidate shows itself to be a table: the first bytes it sends are one whole duel frame.
// Bytes before it, or a frame that holds nothing, show it is none.
platform::TcpLobby::Judge TableGreetingJudge();

// A candidate greeted: unless a connection is on probation, the first that greeted becomes the
// connection, with the connection request's steps, and its probation starts. Once the listen is
// over, the candidates go instead.
void TakeGreetedCandidate(Tablewright& tw);

// The connection answered our challenge right, or the listen is over (a new listen or attempt,
// a reset): the probation ends, and the candidates and the port held for them go.
void EndProbation(Tablewright& tw);
bool OnProbation(const Tablewright& tw);
// The connection went, failed, stayed silent or answered wrongly: it is let go without a box, the
// port is listened on again as Listen left it, and the next candidate that greeted is taken.
void ProbationFailed(Tablewright& tw);

}  // namespace tw
