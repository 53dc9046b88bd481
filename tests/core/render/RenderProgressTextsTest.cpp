// The progress dialog's field texts: full and size-only refreshes, the clock and its formats.
#include "render/RenderProgressTexts.h"

#include <gtest/gtest.h>

namespace {
using Clock = VRenderProgressTexts::Clock;
using std::chrono::seconds;

// The ray, polygon and octree counts all differ, so a number shown in the wrong field fails a
// test. The octree size and the remaining seconds keep their defaults, which a full refresh shows
// as "Unknown".
VRenderProgress Progress() {
    VRenderProgress p;
    p.phaseText = "Initialization (1/5)";
    p.bottomLine = "";
    p.statistics.currentStep = 3;
    p.statistics.totalSteps = 6;
    p.statistics.primaryRays = 19200;
    p.statistics.reflectedRays = 5;
    p.statistics.transmittedRays = 6;
    p.statistics.shadowRays = 7;
    p.statistics.polygonTests = 8;
    p.statistics.polygonIntersections = 9;
    p.statistics.octreeIntersections = 10;
    return p;
}
} // namespace

TEST(RenderProgressTexts, FullRefreshFillsEveryFieldAndShowsAnUnknownOctreeSize) {
    const Clock::time_point start = Clock::now();
    VRenderProgressTexts texts(start);
    // 3725 s is 1 x 3600 + 2 x 60 + 5, hence 01:02:05 in field 238.
    texts.Refresh(Progress(), false, start + seconds(3725));
    EXPECT_EQ(texts.Text(235), "Initialization (1/5)");
    EXPECT_EQ(texts.Text(236), "3/6");
    // The start is read from the real clock, so its text is not known beforehand and the expected
    // one comes from the same formatter.
    EXPECT_EQ(texts.Text(237), FormatTimeOfDay(start));
    EXPECT_EQ(texts.Text(238), "01:02:05");
    EXPECT_EQ(texts.Text(239), "19200");
    EXPECT_EQ(texts.Text(240), "5");
    EXPECT_EQ(texts.Text(241), "6");
    EXPECT_EQ(texts.Text(242), "7");
    EXPECT_EQ(texts.Text(246), "8");
    EXPECT_EQ(texts.Text(243), "9");
    EXPECT_EQ(texts.Text(244), "10");
    EXPECT_EQ(texts.Text(245), "Unknown");
    EXPECT_EQ(texts.Text(247), "");
    EXPECT_EQ(texts.Text(248), "Unknown") << "no forecast before the rows";
    EXPECT_EQ(texts.Text(234), "");
    EXPECT_EQ(texts.Text(249), "");
}

TEST(RenderProgressTexts, TheRemainingTimeIsTheForecastsRoundedToSeconds) {
    const Clock::time_point start = Clock::now();
    VRenderProgressTexts texts(start);
    // A forecast of -1 stands for none. The others are rounded, not cut: 0.6 s shows as 1 s, and
    // 125.5 s as 126 s, which is 2 min 6 s.
    const std::pair<double, const char*> cases[] = {{-1.0, "Unknown"},   {0.0, "00:00:00"},
                                                    {0.4, "00:00:00"},   {0.6, "00:00:01"},
                                                    {125.5, "00:02:06"}, {3725.0, "01:02:05"}};
    for (const auto& [remaining, text] : cases) {
        VRenderProgress p = Progress();
        p.remainingSeconds = remaining;
        texts.Refresh(p, false, start);
        EXPECT_EQ(texts.Text(VRenderProgressTexts::kRemainingTime), text) << remaining;
        // Had the size-only refresh taken this value over, the field would show 00:01:39.
        p.remainingSeconds = 99.0;
        texts.Refresh(p, true, start);
        EXPECT_EQ(texts.Text(VRenderProgressTexts::kRemainingTime), text)
            << "a size-only refresh keeps it";
    }
}

TEST(RenderProgressTexts, SizeOnlyRefreshChangesOnlyTheOctreeSizeAndTheClock) {
    const Clock::time_point start = Clock::now();
    VRenderProgressTexts texts(start);
    texts.Refresh(Progress(), false, start);
    // The phase, step and ray count changed here must stay hidden from the size-only refresh; the
    // full one at 60 s then brings in the new phase.
    VRenderProgress later = Progress();
    later.phaseText = "Computing Octree (2/5)";
    later.statistics.currentStep = 1;
    later.statistics.primaryRays = 1;
    later.statistics.octreeSize = 0;
    texts.Refresh(later, true, start + seconds(59));
    EXPECT_EQ(texts.Text(245), "0") << "a size-only refresh shows the number, even 0";
    EXPECT_EQ(texts.Text(238), "00:00:59");
    EXPECT_EQ(texts.Text(235), "Initialization (1/5)");
    EXPECT_EQ(texts.Text(236), "3/6");
    EXPECT_EQ(texts.Text(239), "19200");
    later.statistics.octreeSize = 73;
    texts.Refresh(later, false, start + seconds(60));
    EXPECT_EQ(texts.Text(245), "73");
    EXPECT_EQ(texts.Text(235), "Computing Octree (2/5)");
}

TEST(RenderProgressTexts, TheClockTicksOnItsOwnAndCountsHoursPastADay) {
    const Clock::time_point start = Clock::now();
    VRenderProgressTexts texts(start);
    // No refresh has come before, so the elapsed time gets its text while the phase stays empty.
    texts.Tick(start + seconds(1));
    EXPECT_EQ(texts.Text(238), "00:00:01");
    EXPECT_EQ(texts.Text(235), "");
    // 25 h and 61 s: the hours are not wrapped at 24. A negative span is shown as zero.
    EXPECT_EQ(FormatTimeSpan(seconds(25 * 3600 + 61)), "25:01:01");
    EXPECT_EQ(FormatTimeSpan(seconds(-5)), "00:00:00");
}
