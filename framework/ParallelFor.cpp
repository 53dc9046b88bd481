// A small parallel loop over item indices with in-order hand-out and exception transport,
// run by the calling thread and helpers from a pool of threads kept for the process.
#include "framework/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

int DefaultThreadCount() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

/// One running loop: the caller and the helpers that joined take its items in turn.
struct Loop {
    Loop(size_t count, const std::function<void(size_t)>& body) : count(count), body(body) {}

    void Work() {
        for (;;) {
            if (failed.load(std::memory_order_relaxed)) return;
            const size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                body(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorLock);
                if (i < errorItem) {
                    errorItem = i;
                    error = std::current_exception();
                }
                failed = true;
            }
        }
    }

    const size_t count;
    const std::function<void(size_t)>& body;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::exception_ptr error;
    size_t errorItem = ~size_t(0);
    // Guarded by the pool's lock:
    size_t helpersWanted = 0;  // helpers that may still join
    size_t helpersRunning = 0; // helpers working on it now
    std::condition_variable finished;
};

/// Threads that wait for loops to help with. Starting threads for every loop costs more
/// than many loops take (a build of a million triangles runs dozens of them). A loop never
/// waits for a helper that has not joined it, so loops inside loops cannot block each
/// other: when every thread is busy, the caller runs the whole loop itself.
class HelperPool {
public:
    static HelperPool& Instance() {
        static HelperPool* pool = [] {
            // A child process has only the thread that forked: it starts a pool of its own
            // (the parent's stays reachable, so a leak check finds nothing lost).
            pthread_atfork(nullptr, nullptr, [] {
                HelperPool* fresh = new HelperPool;
                fresh->parents = Current();
                Current() = fresh;
            });
            return Current() = new HelperPool;
        }();
        (void)pool;
        return *Current();
    }

    /// Runs the loop on the calling thread and on up to `helpers` more.
    void Run(Loop& loop, size_t helpers) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Enough idle threads for this loop, however many others are running.
            constexpr size_t kMostThreads = 1024;
            while (idle < helpers && threads < kMostThreads) {
                try {
                    std::thread(&HelperPool::Serve, this).detach();
                } catch (const std::system_error&) {
                    break; // fewer helpers: the caller and those there do it all
                }
                ++threads;
                ++idle;
            }
            loop.helpersWanted = std::min(helpers, idle);
            if (loop.helpersWanted > 0) waiting.push_back(&loop);
        }
        wake.notify_all();
        loop.Work();
        std::unique_lock<std::mutex> lock(mutex);
        loop.helpersWanted = 0; // whoever has not joined yet does not
        std::erase(waiting, &loop);
        loop.finished.wait(lock, [&] { return loop.helpersRunning == 0; });
    }

private:
    static HelperPool*& Current() {
        static HelperPool* current = nullptr;
        return current;
    }

    void Serve() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return !waiting.empty(); });
            Loop* loop = waiting.front();
            if (--loop->helpersWanted == 0) waiting.pop_front();
            ++loop->helpersRunning;
            --idle;
            lock.unlock();
            loop->Work();
            lock.lock();
            ++idle;
            if (--loop->helpersRunning == 0) loop->finished.notify_all();
        }
    }

    HelperPool* parents = nullptr; // the pool of the process this one was forked from
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Loop*> waiting; // loops that still take helpers
    size_t threads = 0, idle = 0;
};

} // namespace

void ParallelFor(size_t count, int threads, const std::function<void(size_t)>& body) {
    if (count == 0) return;
    size_t workers = size_t(threads > 0 ? threads : DefaultThreadCount());
    workers = std::min(workers, count);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    Loop loop(count, body);
    HelperPool::Instance().Run(loop, workers - 1);
    if (loop.error) std::rethrow_exception(loop.error);
}
