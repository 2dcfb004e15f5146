#include "platform/core/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using platform::Random;

std::vector<float> draws(Random& r, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(r.rnd());
    return out;
}

TEST(RandomTest, SeedGivesAFixedSequence) {
    Random a, b;
    a.seed(42);
    b.seed(42);
    EXPECT_EQ(draws(a, 1000), draws(b, 1000));

    a.seed(42);
    std::vector<float> again = draws(a, 1000);
    b.seed(42);
    EXPECT_EQ(again, draws(b, 1000));

    b.seed(43);
    a.seed(42);
    EXPECT_NE(draws(a, 100), draws(b, 100));
}

TEST(RandomTest, FreshGeneratorsDiffer) {
    Random a, b;
    EXPECT_NE(draws(a, 20), draws(b, 20));
}

TEST(RandomTest, DrawsAreInUnitIntervalAndSpreadEvenly) {
    Random r;
    r.seed(7);
    constexpr int n = 200000;
    std::array<int, 10> buckets{};
    for (int i = 0; i < n; ++i) {
        float x = r.rnd();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        // The programs scale a draw as Int(r * k); it must never reach k.
        ASSERT_LT(static_cast<int>(x * 10), 10);
        ++buckets[static_cast<int>(x * 10)];
    }
    for (int b : buckets) {
        EXPECT_GT(b, n / 10 * 95 / 100);
        EXPECT_LT(b, n / 10 * 105 / 100);
    }
}

TEST(RandomTest, RandomizeWithTheSameTimeStillMovesTheSequenceOn) {
    Random r;
    r.seed(1);
    r.randomize(43200.25);
    std::vector<float> first = draws(r, 50);
    r.randomize(43200.25);
    std::vector<float> second = draws(r, 50);
    EXPECT_NE(first, second);

    // Back to back, mixing the same time twice must not cancel out to the plain seeded sequence.
    Random plain, mixed;
    plain.seed(9);
    mixed.seed(9);
    mixed.randomize(100.0);
    mixed.randomize(100.0);
    EXPECT_NE(draws(plain, 50), draws(mixed, 50));
}

TEST(RandomTest, RandomizeMixesIntoTheStateWithoutResettingIt) {
    // If the time replaced the state, two generators with different histories would agree after it.
    Random a, b;
    a.seed(1);
    b.seed(2);
    a.randomize(3600.0);
    b.randomize(3600.0);
    EXPECT_NE(draws(a, 50), draws(b, 50));

    // Different times give different sequences from the same state.
    a.seed(5);
    b.seed(5);
    a.randomize(3600.0);
    b.randomize(3600.001);
    EXPECT_NE(draws(a, 50), draws(b, 50));
}

}  // namespace
