// How the process's heap grows while many threads allocate side by side.
#pragma once

/// Makes the allocator grow each heap by a large step at a time. Loading a workspace of a
/// million triangles allocates a few hundred megabytes of small objects on every core at
/// once; grown a page at a time, each step is a system call that waits for the same
/// address-space lock, and the threads spend more time queueing there than loading. The
/// step is address space only: pages of it that are never written cost no memory.
void GrowHeapInLargeSteps();
