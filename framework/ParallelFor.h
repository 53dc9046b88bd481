// Runs the items of a loop on several threads, each item exactly once.
#pragma once

#include <cstddef>
#include <functional>

/// The number of threads a parallel step uses when the caller names none: one per core.
int DefaultThreadCount();

/// Calls body(i) once for every i in [0, count), on up to `threads` threads (0: one per
/// core; the calling thread is one of them). Items are handed out in order, one at a
/// time, so uneven items balance. When bodies throw, the exception of the lowest item
/// is rethrown after every started item has finished; items not yet started are skipped.
void ParallelFor(size_t count, int threads, const std::function<void(size_t)>& body);
