// The counters that number new cameras, lights and form files for the run of the application.
#pragma once

#include <cstdint>

/// Held by the application object and shared by every workspace: each counter
/// starts at 0 when the application starts and wraps from 99999 to 1.
struct VNewRootCounters {
    uint32_t camera = 0;
    uint32_t light = 0;
    uint32_t form = 0;

    /// Advances a counter and returns its new value.
    static uint32_t Next(uint32_t& counter) {
        counter = counter >= 99999 ? 1 : counter + 1;
        return counter;
    }
};
