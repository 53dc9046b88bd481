// Small fixed-size blocks for list nodes, handed out and taken back per thread.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELTRAX_POOLED_NODES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define VELTRAX_POOLED_NODES 0
#endif
#endif
#if !defined(VELTRAX_POOLED_NODES)
#define VELTRAX_POOLED_NODES 1
#endif

/// Blocks of one small size (a list node of the model's lists) without a call into the
/// general allocator: each thread keeps the blocks it freed and hands them out again first,
/// and takes new ones from large chunks. A workspace of a million triangles makes and frees
/// some seven million nodes; the general allocator's bookkeeping for each (and its merging
/// of freed neighbours) was a fifth of loading. A thread with many more free blocks than it
/// reuses passes them on to the threads that need them; the chunks stay with the process.
/// Under a sanitizer every block comes from the general allocator, which checks its use.
class VListNodePool {
public:
    static constexpr size_t kBlockBytes = 24;

    /// A block of kBlockBytes, aligned for pointers.
    static void* Allocate();
    /// Takes back a block from Allocate, on any thread.
    static void Free(void* block) noexcept;
    /// True when blocks come from the pool (false under a sanitizer).
    static constexpr bool kPooled = VELTRAX_POOLED_NODES != 0;
};

/// The allocator of the model's lists: single nodes from VListNodePool, anything else (and
/// everything under a sanitizer) from the general allocator.
template <class T> class VListNodeAllocator {
public:
    using value_type = T;

    VListNodeAllocator() noexcept = default;
    template <class U> VListNodeAllocator(const VListNodeAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (FromPool(n)) return static_cast<T*>(VListNodePool::Allocate());
        if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (FromPool(n))
            VListNodePool::Free(p);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const VListNodeAllocator<U>&) const noexcept { return true; }

private:
    static constexpr bool FromPool(size_t n) {
        return n == 1 && sizeof(T) <= VListNodePool::kBlockBytes && alignof(T) <= alignof(void*) &&
               VListNodePool::kPooled;
    }
};
