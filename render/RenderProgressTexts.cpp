// Formatting the progress dialog's fields from the render job's statistics.
#include "render/RenderProgressTexts.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
// Turns a render's progress snapshots into display strings, held one per control id and read back
// through Text. A full Refresh rewrites the phase, counters, times and bottom line, while a
// size-only Refresh touches just the elapsed time and octree size. Tick can run by itself between
// refreshes to keep the elapsed time moving. The start moment given at construction is the base
// for both the start and elapsed times.
const std::array<VProgressField, 13> kFields{{
    {VRenderProgressTexts::kPhase, "Phase:"},
    {VRenderProgressTexts::kComplete, "Complete:"},
    {VRenderProgressTexts::kStartTime, "Start Time:"},
    {VRenderProgressTexts::kElapsedTime, "Elapsed Time:"},
    {VRenderProgressTexts::kRemainingTime, "Remaining Time:"},
    {VRenderProgressTexts::kPrimaryRays, "Primary Rays:"},
    {VRenderProgressTexts::kReflectedRays, "Reflected Rays:"},
    {VRenderProgressTexts::kTransmittedRays, "Transmited Rays:"},
    {VRenderProgressTexts::kShadowRays, "Shadow Rays:"},
    {VRenderProgressTexts::kPolygonTests, "Polygon I-sect Tests:"},
    {VRenderProgressTexts::kPolygonIntersections, "Polygon Intersections:"},
    {VRenderProgressTexts::kOctreeIntersections, "Octree Intersections:"},
    {VRenderProgressTexts::kOctreeSize, "Octree Size:"},
}};

// Text returns a reference, so its answer for an unknown id needs an object that outlives the
// call.
const std::string kNoText;
} // namespace

const std::array<VProgressField, 13>& VRenderProgressTexts::Fields() {
    return kFields;
}

std::string FormatTimeSpan(std::chrono::seconds span) {
    // A negative span shows as 00:00:00. Hours are not wrapped into days: 3725 s gives 01:02:05
    // and 360000 s gives 100:00:00.
    long long total = span.count() < 0 ? 0 : span.count();
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

std::string FormatTimeOfDay(VRenderProgressTexts::Clock::time_point moment) {
    std::time_t t = VRenderProgressTexts::Clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

VRenderProgressTexts::VRenderProgressTexts(Clock::time_point start) : start(start) {}

std::string& VRenderProgressTexts::Field(int controlId) {
    // Ids are offsets from kPhase with no range check here, so callers must pass an id from kPhase
    // to kLastControl.
    return texts[size_t(controlId - kPhase)];
}

const std::string& VRenderProgressTexts::Text(int controlId) const {
    if (controlId < kPhase || controlId > kLastControl) return kNoText;
    return texts[size_t(controlId - kPhase)];
}

void VRenderProgressTexts::Tick(Clock::time_point now) {
    Field(kElapsedTime) =
        FormatTimeSpan(std::chrono::duration_cast<std::chrono::seconds>(now - start));
}

void VRenderProgressTexts::Refresh(const VRenderProgress& progress, bool sizeOnly,
                                   Clock::time_point now) {
    Tick(now);
    const VRenderStatistics& s = progress.statistics;
    if (sizeOnly) {
        // A size of 0 is written as "0" here, whereas a full refresh shows "Unknown" for it.
        Field(kOctreeSize) = std::to_string(s.octreeSize);
        return;
    }
    Field(kPhase) = progress.phaseText;
    Field(kComplete) = std::to_string(s.currentStep) + "/" + std::to_string(s.totalSteps);
    Field(kStartTime) = FormatTimeOfDay(start);
    Field(kPrimaryRays) = std::to_string(s.primaryRays);
    Field(kReflectedRays) = std::to_string(s.reflectedRays);
    Field(kTransmittedRays) = std::to_string(s.transmittedRays);
    Field(kShadowRays) = std::to_string(s.shadowRays);
    Field(kPolygonTests) = std::to_string(s.polygonTests);
    Field(kPolygonIntersections) = std::to_string(s.polygonIntersections);
    Field(kOctreeIntersections) = std::to_string(s.octreeIntersections);
    Field(kOctreeSize) = s.octreeSize == 0 ? "Unknown" : std::to_string(s.octreeSize);
    Field(kBottomLine) = progress.bottomLine;
    // Any negative value means no forecast; others round to the nearest second, so 89.5 becomes
    // 00:01:30. Tick leaves this field alone, so it changes only on a full refresh.
    Field(kRemainingTime) =
        progress.remainingSeconds < 0.0
            ? "Unknown"
            : FormatTimeSpan(std::chrono::seconds(std::llround(progress.remainingSeconds)));
}
