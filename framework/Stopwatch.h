// Wall-clock seconds for the timings a render reports and the benchmarks measure.
#pragma once

#include <chrono>

/// Seconds from `start` to now on the steady clock.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
