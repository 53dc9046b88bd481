// The About box figures of this machine and their texts.
#include "framework/SystemInfo.h"

#include <gtest/gtest.h>

TEST(SystemInfo, RealFiguresAndTheirTexts) {
    VSystemInfo info = VSystemInfo::Query();
    EXPECT_GT(info.freeMemory, 1024u * 1024u);
    ASSERT_TRUE(info.freeDisk.has_value());
#if defined(__x86_64__) || defined(__aarch64__)
    EXPECT_TRUE(info.hasCoprocessor);
#endif
    VSystemInfo fixed;
    // One byte short of 2049 KB, so the expected 2048 shows that the text rounds down.
    fixed.freeMemory = 2048 * 1024 + 1023;
    fixed.freeDisk = 5 * 1024;
    EXPECT_EQ(fixed.MemoryText(), "2048 KB Free");
    EXPECT_EQ(fixed.DiskText(), "5 KB Free");
    EXPECT_EQ(fixed.CoprocessorText(), "Not present");
    // A disk figure without a value has its own text, distinct from a full disk's zero.
    fixed.freeDisk.reset();
    EXPECT_EQ(fixed.DiskText(), "Unavailable");
}
