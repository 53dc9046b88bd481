// How the process's heap grows and gives memory back while many threads allocate.
#pragma once

/// Makes the allocator grow each heap by a large step at a time. Loading a workspace of a
/// million triangles allocates a few hundred megabytes of small objects on every core at
/// once; grown a page at a time, each step is a system call that waits for the same
/// address-space lock, and the threads spend more time queueing there than loading. The
/// step is address space only: pages of it that are never written cost no memory.
void GrowHeapInLargeSteps();

/// Gives the pages of freed blocks back to the system now: blocks freed among live ones
/// keep their pages until asked, and the next large arrays are mapped apart.
void ReturnFreedHeapPages();
