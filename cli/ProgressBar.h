// The command line's progress display and its Ctrl-C cancel.
#pragma once

#include "render/RenderProgress.h"

#include <chrono>
#include <cstdio>

/// Shows the render's phase, rows done, elapsed and estimated remaining time on one
/// line of a terminal, redrawn at most ten times a second; silent when not enabled.
/// Ctrl-C (SIGINT) asks the render to stop, as Escape does in the application.
class VProgressBar : public VRenderObserver {
public:
    /// enabled: draw the bar (stderr is a terminal); out: where to draw it.
    VProgressBar(bool enabled, std::FILE* out);
    ~VProgressBar() override;
    VProgressBar(const VProgressBar&) = delete;
    VProgressBar& operator=(const VProgressBar&) = delete;

    void Refresh(const VRenderProgress& progress, bool sizeOnly) override;
    /// True once for each Ctrl-C since the last poll.
    bool IsCancelRequested() override;
    void ClearCancelRequest() override;
    /// Ends the bar's line (before other output follows).
    void Finish();

    /// The text of the bar for a state (without the carriage return).
    static std::string Format(const VRenderProgress& progress, double elapsedSeconds,
                              double phaseSeconds);

private:
    bool enabled;
    std::FILE* out;
    bool drawn = false;
    std::string lastPhase;
    std::chrono::steady_clock::time_point start, phaseStart, lastDraw;
};
