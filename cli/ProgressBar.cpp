// The progress line on stderr and the SIGINT handler that turns Ctrl-C into a cancel.
#include "cli/ProgressBar.h"

#include <atomic>
#include <csignal>
#include <string>

namespace {

// Turns render progress into one self-overwriting terminal line, and Ctrl-C into a flag that the
// render can poll. A signal handler can reach no object, so the flag is file-wide; the constructor
// clears it before installing the handler and the destructor puts the default action back, so two
// bars must not overlap in time. Refresh decides whether a state is worth drawing and passes it to
// Format, which only builds text. Finish has to run before other output, or that output lands on
// the bar's line.
std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    // A second Ctrl-C before the render has seen the first ends the program at once.
    if (interrupted.exchange(true)) {
        // The default action must be back before the raise, or the new signal would come to this
        // handler again.
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

std::string Clock(double seconds) {
    // Rounds to the nearest second: 3725.6 becomes 3726 and prints as 1:02:06.
    long s = long(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

} // namespace

VProgressBar::VProgressBar(bool enabled, std::FILE* out) : enabled(enabled), out(out) {
    start = phaseStart = lastDraw = std::chrono::steady_clock::now();
    interrupted.store(false);
    std::signal(SIGINT, OnInterrupt);
}

VProgressBar::~VProgressBar() {
    std::signal(SIGINT, SIG_DFL);
    Finish();
}

std::string VProgressBar::Format(const VRenderProgress& p, double elapsed, double phaseSeconds) {
    const VRenderStatistics& s = p.statistics;
    std::string line = p.phaseText;
    bool rows = p.phaseText == renderphase::kRendering;
    if (rows) {
        constexpr int kWidth = 30;
        // Without a total the share is 0, which avoids dividing by zero; 150 of 400 rows give
        // 0.375, so int(11.25) = 11 of the 30 cells are filled.
        double done = s.totalSteps ? double(s.currentStep) / s.totalSteps : 0.0;
        int filled = int(done * kWidth);
        line += " [" + std::string(size_t(filled), '#') +
                std::string(size_t(kWidth - filled), '.') + "] " + std::to_string(s.currentStep) +
                "/" + std::to_string(s.totalSteps) + " rows";
        line += ", elapsed " + Clock(elapsed);
        // The job's forecast, corrected by the rows done; without one, the rows' own pace.
        if (p.remainingSeconds >= 0.0)
            line += ", remaining " + Clock(p.remainingSeconds);
        else if (s.currentStep > 0 && s.currentStep < s.totalSteps)
            line += ", remaining " +
                    Clock(phaseSeconds / s.currentStep * (s.totalSteps - s.currentStep));
    } else {
        line += " " + std::to_string(s.currentStep) + "/" + std::to_string(s.totalSteps);
        if (s.octreeSize) line += ", octree size " + std::to_string(s.octreeSize);
        line += ", elapsed " + Clock(elapsed);
    }
    return line;
}

void VProgressBar::Refresh(const VRenderProgress& progress, bool sizeOnly) {
    if (!enabled) return;
    auto now = std::chrono::steady_clock::now();
    bool newPhase = progress.phaseText != lastPhase;
    if (newPhase) {
        lastPhase = progress.phaseText;
        // The rows' own pace is measured from here, so time spent in earlier phases does not
        // inflate the remaining time.
        phaseStart = now;
    }
    // Drawing costs nothing measurable at ten lines a second, however often rows finish.
    if (!newPhase && (sizeOnly || now - lastDraw < std::chrono::milliseconds(100)) &&
        progress.phaseText != renderphase::kFinished)
        return;
    lastDraw = now;
    double elapsed = std::chrono::duration<double>(now - start).count();
    double phase = std::chrono::duration<double>(now - phaseStart).count();
    // Returns to the first column and erases to the end of the line, so a shorter text leaves no
    // remains of a longer one.
    std::fprintf(out, "\r\033[K%s", Format(progress, elapsed, phase).c_str());
    std::fflush(out);
    drawn = true;
}

bool VProgressBar::IsCancelRequested() {
    return interrupted.load();
}

void VProgressBar::ClearCancelRequest() {
    interrupted.store(false);
}

void VProgressBar::Finish() {
    if (!drawn) return;
    std::fputc('\n', out);
    std::fflush(out);
    drawn = false;
}
