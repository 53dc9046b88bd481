// Heap growth step and page return of the process's allocator.
#include "framework/HeapGrowth.h"

#include <cstddef>
#include <cstdint>

#include <climits>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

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

void ReturnFreedHeapPagesAside() {
#if VELTRAX_SYSTEM_ALLOCATOR
    try {
        std::thread(ReturnFreedHeapPages).detach();
    } catch (const std::system_error&) {
        ReturnFreedHeapPages();
    }
#endif
}

void ReturnPagesOf(std::span<const VHeapBlock> blocks) {
#if VELTRAX_SYSTEM_ALLOCATOR
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // The allocator's own records lie outside the blocks, so the pages within them are the
    // caller's to drop; they read as zeros if the allocator hands them out again.
    std::vector<iovec> ranges;
    ranges.reserve(blocks.size());
    size_t total = 0;
    for (const VHeapBlock& b : blocks) {
        const uintptr_t begin = (uintptr_t(b.data) + page - 1) & ~(page - 1);
        const uintptr_t end = (uintptr_t(b.data) + b.bytes) & ~(page - 1);
        if (!b.data || end <= begin) continue;
        ranges.push_back({reinterpret_cast<void*>(begin), end - begin});
        total += end - begin;
    }
    if (ranges.empty()) return;
    // Advised together, the ranges share one flush of every core's address cache; each
    // on its own stops every core running this process once.
    static const int self = int(syscall(SYS_pidfd_open, getpid(), 0));
    if (self >= 0 && ranges.size() <= IOV_MAX &&
        syscall(SYS_process_madvise, self, ranges.data(), ranges.size(), MADV_DONTNEED, 0) ==
            long(total))
        return;
    for (const iovec& r : ranges)
        madvise(r.iov_base, r.iov_len, MADV_DONTNEED);
#else
    (void)blocks;
#endif
}
