// Memory sizes written in settings and on the command line.
#include "framework/ByteSize.h"

#include <gtest/gtest.h>

namespace {

// Checks memory sizes as text in both directions: reading takes a whole number with an optional
// suffix in steps of 1024, and printing picks the largest suffix that divides the size exactly.
TEST(ByteSize, ReadsNumbersWithBinarySuffixes) {
    // The last case is 2^23 times 2^40, or 2^63 bytes: one more than the largest signed 64-bit
    // value, and refused.
    struct Case {
        const char* text;
        bool ok;
        uint64_t bytes;
    } cases[] = {
        {"4G", true, 4ull << 30},
        {"512m", true, 512ull << 20},
        {"1536MiB", true, 1536ull << 20},
        {"100", true, 100},
        {"64KB", true, 64ull << 10},
        {"2T", true, 2ull << 40},
        {"1b", true, 1},
        {"", false, 0},
        {"0", false, 0},
        {"G", false, 0},
        {"4 G", false, 0},
        {"-1G", false, 0},
        {"4GG", false, 0},
        {"3.5G", false, 0},
        {"100iB", false, 0},
        {"99999999999999999999", false, 0},
        {"8388608T", false, 0},
    };
    for (const Case& c : cases) {
        uint64_t bytes = 0;
        EXPECT_EQ(ParseByteSize(c.text, bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
}

TEST(ByteSize, PrintsTheShortestExactForm) {
    EXPECT_EQ(FormatByteSize(1ull << 30), "1G");
    EXPECT_EQ(FormatByteSize(1536ull << 20), "1536M");
    EXPECT_EQ(FormatByteSize(100), "100");
    EXPECT_EQ(FormatByteSize(3ull << 40), "3T");
    uint64_t back = 0;
    // 5 << 21 is 10 MiB, which has to survive printing and reading unchanged.
    ASSERT_TRUE(ParseByteSize(FormatByteSize(5ull << 21), back));
    EXPECT_EQ(back, 5ull << 21);
}

} // namespace
