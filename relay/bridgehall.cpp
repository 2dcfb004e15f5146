/*
 * Builds the relay object, whose one window slot makes Form1 on first use; Main shows it.
 */
#include "relay/bridgehall.hpp"

#include "cards/random_int.hpp"
#include "relay/form1.hpp"

namespace bh {

Bridgehall::Bridgehall(platform::App& a) : app(a), Form1([this] { return std::make_unique<win::Form1>(*this); }) {
    if (app.title.empty()) app.title = std::string(kTitle);
    draw_offsets = [this] {
        Offsets o{};
        // Each offset is 32 plus RandomInt(1, 9), drawn from the relay's random and clock.
        for (int& x : o) x = 32 + tw::RandomInt(random, app.clock(), 1, 9);
        return o;
    };
}

Bridgehall::~Bridgehall() = default;

void Main(Bridgehall& bh) { bh.Form1().show(); }

}  // namespace bh
