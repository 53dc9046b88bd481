// Heap growth step of the process's allocator.
#include "framework/HeapGrowth.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void GrowHeapInLargeSteps() {
#if defined(__GLIBC__)
    // 64 MiB: a thread's heap then grows in a few steps over a whole load.
    constexpr int kGrowthStep = 64 << 20;
    mallopt(M_TOP_PAD, kGrowthStep);
#endif
}
