// The per-thread caches of list node blocks and the depot they share.
#include "framework/ListNodePool.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include <pthread.h>

namespace {

struct FreeBlock {
    FreeBlock* next;
};
static_assert(sizeof(FreeBlock) <= VListNodePool::kBlockBytes);

/// Blocks per chunk taken from the general allocator (about 96 KiB).
constexpr size_t kChunkBlocks = 4096;
/// A thread holding more free blocks than this passes them on.
constexpr size_t kMostKept = 4 * kChunkBlocks;

/// Chains of free blocks passed on by threads, and every chunk (kept reachable: the blocks
/// of a chunk live in many chains, so a chunk is never given back).
class Depot {
public:
    static Depot& Get() {
        static Depot* depot = [] {
            // A forked child has only the thread that forked: a lock another thread held
            // stays unlocked in the child.
            pthread_atfork(nullptr, nullptr, [] { Get().lock.clear(); });
            return new Depot; // never destroyed: threads may end after static destructors
        }();
        return *depot;
    }

    void Give(FreeBlock* chain, size_t count) {
        if (!chain) return;
        Lock();
        chains.push_back({chain, count});
        lock.clear(std::memory_order_release);
    }

    /// A chain of free blocks when some thread passed one on; else null.
    FreeBlock* Take(size_t& count) {
        Lock();
        FreeBlock* chain = nullptr;
        if (!chains.empty()) {
            chain = chains.back().head;
            count = chains.back().count;
            chains.pop_back();
        }
        lock.clear(std::memory_order_release);
        return chain;
    }

    char* NewChunk() {
        char* chunk = static_cast<char*>(::operator new(kChunkBlocks* VListNodePool::kBlockBytes));
        Lock();
        chunks.push_back(chunk);
        lock.clear(std::memory_order_release);
        return chunk;
    }

private:
    void Lock() {
        while (lock.test_and_set(std::memory_order_acquire)) {
        }
    }

    struct Chain {
        FreeBlock* head;
        size_t count;
    };
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    std::vector<Chain> chains;
    std::vector<char*> chunks;
};

/// One thread's free blocks and the unused rest of its newest chunk.
struct ThreadCache {
    FreeBlock* free = nullptr;
    size_t freeCount = 0;
    char* next = nullptr;
    char* end = nullptr;
    bool closed = false; // the thread is ending: blocks go straight to the depot

    ~ThreadCache() {
        // The thread ends: its blocks go to the others.
        for (; next != end; next += VListNodePool::kBlockBytes) {
            auto* block = reinterpret_cast<FreeBlock*>(next);
            block->next = free;
            free = block;
            ++freeCount;
        }
        Depot::Get().Give(free, freeCount);
        free = nullptr;
        freeCount = 0;
        closed = true;
    }
};

thread_local ThreadCache cache;

} // namespace

void* VListNodePool::Allocate() {
    ThreadCache& c = cache;
    // Once the thread's cache is gone, what the thread destroys later may still make or
    // free nodes: blocks then come from the general allocator and go straight to the
    // depot (any block of this size serves the pool).
    if (c.closed) return ::operator new(kBlockBytes);
    if (!c.free && c.next == c.end) {
        c.free = Depot::Get().Take(c.freeCount);
        if (!c.free) {
            c.next = Depot::Get().NewChunk();
            c.end = c.next + kChunkBlocks * kBlockBytes;
        }
    }
    if (FreeBlock* block = c.free) {
        c.free = block->next;
        --c.freeCount;
        return block;
    }
    void* block = c.next;
    c.next += kBlockBytes;
    return block;
}

void VListNodePool::Free(void* p) noexcept {
    ThreadCache& c = cache;
    auto* block = static_cast<FreeBlock*>(p);
    if (c.closed) {
        block->next = nullptr;
        Depot::Get().Give(block, 1);
        return;
    }
    block->next = c.free;
    c.free = block;
    if (++c.freeCount > kMostKept) {
        Depot::Get().Give(c.free, c.freeCount);
        c.free = nullptr;
        c.freeCount = 0;
    }
}
