// The render job's statistics, phase texts and the observer that shows them.
#pragma once

#include <cstdint>
#include <string>

/// The ten statistics counters of a render.
struct VRenderStatistics {
    uint32_t currentStep = 1;
    uint32_t totalSteps = 1;
    uint64_t primaryRays = 0;
    uint64_t reflectedRays = 0;
    uint64_t transmittedRays = 0;
    uint64_t shadowRays = 0;
    uint64_t polygonTests = 0;
    uint64_t polygonIntersections = 0;
    uint64_t octreeIntersections = 0;
    uint64_t octreeSize = 0; // 0 shows as "Unknown"

    /// Primary, reflected, transmitted and shadow rays together.
    uint64_t TotalRays() const {
        return primaryRays + reflectedRays + transmittedRays + shadowRays;
    }
    friend bool operator==(const VRenderStatistics&, const VRenderStatistics&) = default;
};

/// What the progress dialog shows: the phase text, the statistics and the bottom line.
struct VRenderProgress {
    std::string phaseText;
    std::string bottomLine;
    VRenderStatistics statistics;
    /// What the user should know about this render beyond the counters (the octree was
    /// cut by its memory limit); empty when nothing.
    std::string notice;
    /// Seconds the render is expected to take from now, from the forecast (below 0: not
    /// known yet).
    double remainingSeconds = -1.0;
};

/// The notice of a render whose octree build reached its memory limit.
std::string OctreeMemoryNotice(uint64_t limitBytes);

/// Shows a render's progress (the progress dialog, the command line's progress bar) and
/// reports the user's request to cancel. All calls come from the thread that runs the job.
class VRenderObserver {
public:
    virtual ~VRenderObserver() = default;
    /// The progress changed. sizeOnly: only the octree size (during the octree build).
    virtual void Refresh(const VRenderProgress& progress, bool sizeOnly) {
        (void)progress;
        (void)sizeOnly;
    }
    /// True when the user asked to cancel (Escape down, or pressed since the last poll).
    virtual bool IsCancelRequested() { return false; }
    /// Forgets a cancel request made before the job started.
    virtual void ClearCancelRequest() {}
    /// While busy the progress dialog ignores the user's attempts to close it.
    virtual void SetBusy(bool busy) { (void)busy; }
};

/// The phase texts and bottom lines of the five phases.
namespace renderphase {
inline constexpr const char* kInitialization = "Initialization (1/5)";
inline constexpr const char* kComputingOctree = "Computing Octree (2/5)";
inline constexpr const char* kRendering = "Rendering (3/5)";
inline constexpr const char* kCleaningUp = "Cleaning Up (4/5)";
inline constexpr const char* kWritingImage = "Writing Image File (5/5)";
inline constexpr const char* kFinished = "Finished";
inline constexpr const char* kEscapeCancelsOctree = "Escape Cancels Octree Construction";
inline constexpr const char* kEscapeCancelsRendering = "Escape Cancels Rendering";
inline constexpr const char* kCloseWindow = "Close Window When Ready";
} // namespace renderphase
