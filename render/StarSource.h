// Where the stars of escaping rays come from: the shared sequence, or a replayed schedule.
#pragma once

#include "render/Sky.h"

#include <cstdint>
#include <span>

class VRandom;

/// One star of a pixel's schedule: the pixel's n-th escaping ray shows it.
struct VScheduledStar {
    uint32_t escape = 0;
    double brightness = 0.0;
};

/// Answers the star test for each escaping ray, in shading order. Shared draws from
/// the one sequence as it goes (a single-threaded render); Count draws nothing and only
/// counts the escapes (the first pass of a parallel render); Replay answers from the
/// schedule that was drawn for the pixel in row order afterwards.
class VStarSource {
public:
    /// No stars at all (stars 0 or fog on).
    VStarSource() = default;
    static VStarSource Shared(VRandom& random, double stars) {
        VStarSource s;
        s.mode = Mode::Shared;
        s.random = &random;
        s.stars = stars;
        return s;
    }
    static VStarSource Count() {
        VStarSource s;
        s.mode = Mode::Count;
        return s;
    }
    static VStarSource Replay(std::span<const VScheduledStar> schedule) {
        VStarSource s;
        s.mode = Mode::Replay;
        s.schedule = schedule;
        return s;
    }

    /// The star test of the next escaping ray: true with its brightness when it shows a star.
    bool Next(double& brightness) {
        uint32_t index = escapes++;
        switch (mode) {
        case Mode::Shared:
            return DrawStar(*random, stars, brightness);
        case Mode::Replay:
            if (next < schedule.size() && schedule[next].escape == index) {
                brightness = schedule[next++].brightness;
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    /// Escaping rays seen so far.
    uint32_t Escapes() const { return escapes; }
    /// Starts counting again for the next pixel (the schedule is replaced by Replay).
    void ResetCount() { escapes = 0; }

private:
    enum class Mode { None, Shared, Count, Replay };
    Mode mode = Mode::None;
    VRandom* random = nullptr;
    double stars = 0.0;
    std::span<const VScheduledStar> schedule;
    size_t next = 0;
    uint32_t escapes = 0;
};
