// Heap growth step and page return of the process's allocator.
#include "framework/HeapGrowth.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Under a sanitizer the sanitizer's allocator serves every block: tuning the system
// allocator beside it does nothing, and setting it up on threads it never served trips
// its own checks when they exit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELTRAX_SYSTEM_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define VELTRAX_SYSTEM_ALLOCATOR 0
#endif
#endif
#if !defined(VELTRAX_SYSTEM_ALLOCATOR) && defined(__GLIBC__)
#define VELTRAX_SYSTEM_ALLOCATOR 1
#endif

void GrowHeapInLargeSteps() {
#if VELTRAX_SYSTEM_ALLOCATOR
    // 64 MiB: a thread's heap then grows in a few steps over a whole load.
    constexpr int kGrowthStep = 64 << 20;
    mallopt(M_TOP_PAD, kGrowthStep);
#endif
}

void ReturnFreedHeapPages() {
#if VELTRAX_SYSTEM_ALLOCATOR
    malloc_trim(0);
#endif
}
