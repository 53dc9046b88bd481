// An allocator for the tracer's large flat arrays: huge pages, no zero fill of plain values.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

#include <sys/mman.h>

/// Allocates arrays of two megabytes or more on huge-page boundaries and asks the kernel
/// for huge pages there: a million triangles take a few hundred megabytes, and touching
/// them a 4 KiB page at a time costs more than filling them. Elements of a trivially
/// copyable type resized into being without a value are left unset: the owner writes
/// every one, on whichever threads fill the array, so no thread touches it all first.
template <class T> class VBulkAllocator {
public:
    using value_type = T;
    static constexpr size_t kHugePage = size_t(2) << 20;
    /// Small arrays keep at least the element's own alignment (a cache line for records
    /// laid out to fill one).
    static constexpr std::align_val_t kAlignment{
        alignof(T) > alignof(std::max_align_t) ? alignof(T) : alignof(std::max_align_t)};

    VBulkAllocator() noexcept = default;
    template <class U> VBulkAllocator(const VBulkAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes, kAlignment));
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (!p) throw std::bad_alloc();
        // Advice only: without huge pages it still works. The part past the last whole
        // huge page keeps small pages, so that only what is written of it takes memory.
        madvise(p, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) < kHugePage)
            ::operator delete(p, kAlignment);
        else
            std::free(p);
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0 && std::is_trivially_copyable_v<U> &&
                      std::is_trivially_destructible_v<U>)
            (void)p;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const VBulkAllocator<U>&) const noexcept { return true; }
};

/// A vector over the bulk allocator.
template <class T> using VBulkVector = std::vector<T, VBulkAllocator<T>>;
