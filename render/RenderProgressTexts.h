// The texts of the render progress dialog's fields, kept up to date from the job's progress.
#pragma once

#include "render/RenderProgress.h"

#include <array>
#include <chrono>
#include <string>

/// One field of the progress dialog: its control id and the label beside it.
struct VProgressField {
    int controlId;
    const char* label;
};

/// What the progress dialog shows, field by field. A full refresh sets every field from the
/// progress; a size-only refresh (during the octree build) sets only the octree size; both,
/// and every tick of the clock, set the elapsed time. The remaining time is the render-time
/// forecast's, corrected by the rows done.
class VRenderProgressTexts {
public:
    using Clock = std::chrono::system_clock;

    static constexpr int kPhase = 235;
    static constexpr int kComplete = 236;
    static constexpr int kStartTime = 237;
    static constexpr int kElapsedTime = 238;
    static constexpr int kPrimaryRays = 239;
    static constexpr int kReflectedRays = 240;
    static constexpr int kTransmittedRays = 241;
    static constexpr int kShadowRays = 242;
    static constexpr int kPolygonIntersections = 243;
    static constexpr int kOctreeIntersections = 244;
    static constexpr int kOctreeSize = 245;
    static constexpr int kPolygonTests = 246;
    static constexpr int kBottomLine = 247;
    /// The forecast's time still to come ("Unknown" until the rows start).
    static constexpr int kRemainingTime = 248;
    static constexpr int kLastControl = kRemainingTime;

    /// The labelled fields in the order the dialog lists them (the bottom line has no label).
    static const std::array<VProgressField, 13>& Fields();

    /// Records the start time; every field is empty until the first refresh.
    explicit VRenderProgressTexts(Clock::time_point start);

    /// Takes the progress into the fields (sizeOnly: only the octree size), and the time
    /// elapsed until now.
    void Refresh(const VRenderProgress& progress, bool sizeOnly, Clock::time_point now);
    /// Sets only the elapsed time (the clock ticking while the job works).
    void Tick(Clock::time_point now);

    /// The text of a field by control id; empty for ids the dialog does not have.
    const std::string& Text(int controlId) const;
    Clock::time_point StartTime() const { return start; }

private:
    std::string& Field(int controlId);

    Clock::time_point start;
    std::array<std::string, kLastControl - kPhase + 1> texts;
};

/// A time span as hours, minutes and seconds ("00:03:07"); the hours count on past a day.
std::string FormatTimeSpan(std::chrono::seconds span);
/// The local time of day of a moment ("14:05:09").
std::string FormatTimeOfDay(VRenderProgressTexts::Clock::time_point moment);
