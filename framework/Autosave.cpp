// Autosave rounds: snapshot steps on the interface thread, file writes on the writer thread.
#include "framework/Autosave.h"

#include "framework/Document.h"
#include "framework/DocumentSnapshot.h"

#include <algorithm>
#include <ctime>

VAutosaver::VAutosaver(VRecoveryStore& store, std::function<std::vector<VDocument*>()> documents,
                       std::function<std::string(const VDocument*)> extensionOf,
                       std::chrono::milliseconds interval)
    : store(store), documents(std::move(documents)), extensionOf(std::move(extensionOf)),
      interval(interval), writer([this] { WriterLoop(); }) {}

VAutosaver::~VAutosaver() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    writer.join();
}

VAutosaver::Tracked& VAutosaver::TrackedFor(const VDocument* document) {
    auto [it, added] = tracked.try_emplace(document);
    if (added) it->second.id = "doc" + std::to_string(nextId++);
    return it->second;
}

void VAutosaver::StartRound() {
    queue.clear();
    std::vector<VDocument*> open = documents();
    // Documents that closed since the last round lose their files.
    for (auto it = tracked.begin(); it != tracked.end();) {
        if (std::find(open.begin(), open.end(), it->first) == open.end()) {
            Enqueue({it->second.id, true, {}, {}});
            it = tracked.erase(it);
        } else {
            ++it;
        }
    }
    for (VDocument* d : open) {
        Tracked& t = TrackedFor(d);
        if (!d->IsModified()) {
            // Saved (or never changed): nothing to recover.
            if (t.writtenChange != UINT64_MAX) {
                Enqueue({t.id, true, {}, {}});
                t.writtenChange = UINT64_MAX;
            }
            continue;
        }
        if (t.writtenChange != d->ChangeCount()) queue.push_back(d);
    }
    std::reverse(queue.begin(), queue.end()); // taken from the back, in opening order
}

void VAutosaver::Enqueue(Operation operation) {
    {
        std::lock_guard lock(mutex);
        operations.push_back(std::move(operation));
    }
    wake.notify_all();
}

void VAutosaver::Tick(Clock::time_point now, std::chrono::milliseconds budget, int maxSteps) {
    if (interval.count() <= 0) return;
    if (!job && queue.empty()) {
        if (started && now - roundStarted < interval) return;
        started = true;
        roundStarted = now;
        StartRound();
    }
    const Clock::time_point stop = Clock::now() + budget;
    // A step starts only when one as long as the last still fits into the budget (the
    // first step of a tick always runs, or nothing would ever be taken).
    Clock::duration lastStep{};
    for (int steps = 0; steps < maxSteps && (steps == 0 || Clock::now() + lastStep < stop);) {
        if (!job) {
            if (queue.empty()) return;
            current = queue.back();
            queue.pop_back();
            std::vector<VDocument*> open = documents();
            if (std::find(open.begin(), open.end(), current) == open.end()) continue;
            currentChange = current->ChangeCount();
            job = current->BeginSnapshot();
        }
        // A change between steps makes the parts taken so far inconsistent: the
        // document waits for the next round.
        std::vector<VDocument*> open = documents();
        if (std::find(open.begin(), open.end(), current) == open.end() ||
            current->ChangeCount() != currentChange) {
            job.reset();
            continue;
        }
        ++steps;
        const Clock::time_point stepStart = Clock::now();
        const bool complete = job->Step();
        lastStep = Clock::now() - stepStart;
        if (!complete) continue;
        Operation write;
        Tracked& t = TrackedFor(current);
        write.id = t.id;
        write.info.originalPath = current->GetPathName();
        write.info.title = current->GetBaseTitle();
        write.info.extension = extensionOf(current);
        write.info.savedAt = int64_t(std::time(nullptr));
        write.parts = std::move(job->parts);
        t.writtenChange = currentChange;
        job.reset();
        Enqueue(std::move(write));
    }
}

void VAutosaver::Forget(const VDocument* document) {
    auto it = tracked.find(document);
    if (current == document) job.reset();
    queue.erase(std::remove(queue.begin(), queue.end(), document), queue.end());
    if (it == tracked.end()) return;
    Enqueue({it->second.id, true, {}, {}});
    tracked.erase(it);
}

void VAutosaver::WaitForWrites() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [&] { return operations.empty() && !busy; });
}

int VAutosaver::WrittenCount() const {
    std::lock_guard lock(mutex);
    return written;
}

void VAutosaver::WriterLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !operations.empty(); });
        if (operations.empty()) return; // stopping, with nothing left to write
        busy = true;
        std::deque<Operation> batch;
        batch.swap(operations);
        lock.unlock();
        int done = 0;
        for (Operation& op : batch) {
            if (op.remove) {
                store.Remove(op.id);
                continue;
            }
            try {
                store.Write(op.id, op.info, op.parts);
                ++done;
            } catch (const std::exception&) {
                // A full disk or a vanished folder: the document is still open and
                // unsaved, and the next round tries again.
            }
        }
        lock.lock();
        written += done;
        busy = false;
        idle.notify_all();
    }
}
