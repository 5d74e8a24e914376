/*
 * Checks the pseudo-random functions: the exact sequence of the built-in generator, its separate
 * state per thread, its replacement by installed draw and seed functions, and the bounds of
 * RandomRange and RandomFloat. The chosen generator outlives a test, so each test sets its own
 * first and the fixture puts the built-in one back at state 1 afterwards.
 */
#include "foundation/CxSysInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { SetRandomGenerator(1, nullptr, nullptr); }
};

TEST_F(RandomTest, BuiltInGeneratorIsTheLinearCongruence)
{
    // From state 1 the congruence gives 41, 18467, 6334, as the C library's rand did.
    SetRandomGenerator(1, nullptr, nullptr);
    EXPECT_EQ(Random(), 41);
    EXPECT_EQ(Random(), 18467);
    EXPECT_EQ(Random(), 6334);
    uint32_t state = 12345;
    SetRandomGenerator(12345, nullptr, nullptr);
    for (int i = 0; i < 1000; i++) {
        // Unsigned arithmetic wraps modulo 2^32, which the congruence relies on. The draw is bits
        // 16 to 30 of the new state: from 1 the state becomes 2745024, and 2745024 >> 16 is 41.
        state = state * 214013u + 2531011u;
        ASSERT_EQ(Random(), static_cast<int>((state >> 16) & 0x7FFF)) << i;
    }
    SetRandomGenerator(12345, nullptr, nullptr); // reseeding repeats the sequence
    state = 12345 * 214013u + 2531011u;
    EXPECT_EQ(Random(), static_cast<int>((state >> 16) & 0x7FFF));
}

TEST_F(RandomTest, StateIsPerThread)
{
    SetRandomGenerator(99, nullptr, nullptr);
    int first = Random();
    int other = -1;
    std::thread t([&] { other = Random(); }); // a new thread starts at state 1
    t.join();
    EXPECT_EQ(other, 41);
    SetRandomGenerator(99, nullptr, nullptr);
    EXPECT_EQ(Random(), first);
}

int g_drawn = 0;
unsigned g_seeded = 0;
int FixedDraw() { return ++g_drawn * 1000; }
void RecordSeed(unsigned s) { g_seeded = s; }

TEST_F(RandomTest, InstalledFunctionsReplaceTheBuiltIn)
{
    g_drawn = 0;
    EXPECT_EQ(SetRandomGenerator(777, FixedDraw, RecordSeed), 0u);
    EXPECT_EQ(g_seeded, 777u);
    EXPECT_EQ(Random(), 1000);
    // This is the second draw, 2000; the range holds ten values, so the result is 10 + 2000 % 10 =
    // 10.
    EXPECT_EQ(RandomRange(10, 19), 10u + 2000u % 10u);
    // The size of this range, 2^32, wraps to 0 in 32 bits and could not serve as a divisor.
    EXPECT_EQ(RandomRange(0, 0xFFFFFFFFu), 0u); // full range: no draw
    EXPECT_EQ(g_drawn, 2);
    // A range of one value still uses up a draw, so the sequence moves on.
    EXPECT_EQ(RandomRange(5, 5), 5u);
    EXPECT_EQ(g_drawn, 3);
    // A draw function without a seed function: the built-in state is seeded.
    SetRandomGenerator(1, FixedDraw, nullptr);
    SetRandomGenerator(1, nullptr, nullptr);
    EXPECT_EQ(Random(), 41);
}

TEST_F(RandomTest, RangeStaysInsideAndCoversTheSpan)
{
    SetRandomGenerator(2024, nullptr, nullptr);
    std::set<uint32_t> seen;
    for (int i = 0; i < 2000; i++) {
        uint32_t v = RandomRange(3, 9);
        ASSERT_GE(v, 3u);
        ASSERT_LE(v, 9u);
        seen.insert(v);
        ASSERT_EQ(RandomRange(5, 5), 5u);
        // The upper bound is the largest uint32_t, so only the lower one can be tested.
        uint32_t w = RandomRange(0xFFFFFFF0u, 0xFFFFFFFFu);
        ASSERT_GE(w, 0xFFFFFFF0u);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(RandomTest, FloatIsInTenThousandStepsUpToOne)
{
    SetRandomGenerator(5, nullptr, nullptr);
    std::set<float> seen;
    for (int i = 0; i < 50000; i++) {
        float f = RandomFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        seen.insert(f);
    }
    EXPECT_LE(seen.size(), 10000u);
    // 50000 draws over 10000 steps miss only about one step in a hundred.
    EXPECT_GT(seen.size(), 9000u);
    SetRandomGenerator(
        0, [] { return 9999; }, nullptr);
    EXPECT_EQ(RandomFloat(), 1.0f); // the largest step rounds to 1
}

} // namespace
