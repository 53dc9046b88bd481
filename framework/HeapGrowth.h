// How the process's heap grows and gives memory back while many threads allocate.
#pragma once

#include <cstddef>
#include <span>

/// Makes the allocator grow each heap by a large step at a time. Loading a workspace of a
/// million triangles allocates a few hundred megabytes of small objects on every core at
/// once; grown a page at a time, each step is a system call that waits for the same
/// address-space lock, and the threads spend more time queueing there than loading. The
/// step is address space only: pages of it that are never written cost no memory.
void GrowHeapInLargeSteps();

/// Gives the pages of freed blocks back to the system now: blocks freed among live ones
/// keep their pages until asked, and the next large arrays are mapped apart.
void ReturnFreedHeapPages();
/// The same on a thread of its own, for a caller that goes on at once: walking the whole
/// heap takes milliseconds at a million triangles.
void ReturnFreedHeapPagesAside();

/// A block whose pages may go back to the system.
struct VHeapBlock {
    const void* data = nullptr;
    size_t bytes = 0;
};

/// The block an array's elements take.
template <class Array> VHeapBlock HeapBlockOf(const Array& array) {
    return {array.data(), array.capacity() * sizeof(typename Array::value_type)};
}

/// Gives back the whole pages inside blocks that are about to be freed (their contents are
/// lost), in one call where the system allows. When many mid-sized blocks go, returning
/// their pages in batches costs far less than ReturnFreedHeapPages, which walks every free
/// block of the heap each time.
void ReturnPagesOf(std::span<const VHeapBlock> blocks);
