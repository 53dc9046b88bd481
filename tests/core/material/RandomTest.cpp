// Tests of the shared pseudo-random sequence.
#include "material/Random.h"

#include <gtest/gtest.h>

// Pins the generator to one fixed sequence. A fresh object's first draws are compared with known
// values, Skip(n) has to leave the same state as n Draw calls, and the state has to close on
// itself after 2^32 steps.
TEST(RandomTest, FirstDrawsFollowTheLinearCongruentialSequence) {
    VRandom random;
    // state 1 -> 1*214013+2531011 = 2745024 -> >>16 = 41; next states computed by hand.
    EXPECT_EQ(random.Draw(), 41);
    EXPECT_EQ(random.Draw(), 18467);
    EXPECT_EQ(random.Draw(), 6334);
    EXPECT_EQ(random.Draw(), 26500);
    EXPECT_EQ(random.GetDrawCount(), 4u);
}

TEST(RandomTest, SkipLandsWhereRepeatedDrawsLand) {
    for (std::uint64_t count : {0ull, 1ull, 2ull, 7ull, 8192ull, 100000ull}) {
        VRandom drawn, skipped;
        for (std::uint64_t i = 0; i < count; ++i)
            drawn.Draw();
        skipped.Skip(count);
        EXPECT_EQ(drawn, skipped) << count;
        EXPECT_EQ(drawn.Draw(), skipped.Draw()) << count;
    }
}

TEST(RandomTest, ValuesStayInFifteenBitsAndSequenceRepeatsEveryTwoToThe32) {
    VRandom random;
    for (int i = 0; i < 100000; ++i) {
        int value = random.Draw();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, VRandom::maxValue);
    }
    VRandom wrapped;
    // The increment is odd and the multiplier minus one is divisible by 4, so a 32-bit state
    // passes through all 2^32 values before it returns to the start.
    wrapped.Skip(std::uint64_t{1} << 32);
    EXPECT_EQ(wrapped.GetState(), VRandom{}.GetState());
}
