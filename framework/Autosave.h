// Autosave: snapshots of modified documents taken in short steps, written on a thread of their own.
#pragma once

#include "framework/RecoveryStore.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class VDocument;

/// Keeps a recovery file of every modified document, at most `interval` old. Tick is called
/// often on the interface thread; it takes snapshots in steps within a time budget, so even
/// a workspace of a million triangles never holds the interface for more than a frame, and
/// hands finished snapshots to a writer thread. A document saved or closed loses its file.
class VAutosaver {
public:
    using Clock = std::chrono::steady_clock;

    /// `documents` lists the open documents each time it is called; `extensionOf` names
    /// a document's kind by its file extension (".wsp"), kept with its recovery file.
    VAutosaver(VRecoveryStore& store, std::function<std::vector<VDocument*>()> documents,
               std::function<std::string(const VDocument*)> extensionOf,
               std::chrono::milliseconds interval);
    /// Finishes the writes under way.
    ~VAutosaver();
    VAutosaver(const VAutosaver&) = delete;
    VAutosaver& operator=(const VAutosaver&) = delete;

    /// Does at most `budget` of snapshot work (and at most `maxSteps` steps); starts a
    /// round when `interval` has passed since the last one began.
    void Tick(Clock::time_point now, std::chrono::milliseconds budget, int maxSteps = 1 << 30);
    /// A closing document: its recovery file goes.
    void Forget(const VDocument* document);
    /// Waits until every handed-over snapshot is written (for tests and shut-down).
    void WaitForWrites();
    /// Recovery files written so far (for tests and the status of the writer).
    int WrittenCount() const;

private:
    struct Tracked {
        std::string id;
        uint64_t writtenChange = UINT64_MAX; // change count of the last snapshot written
    };
    /// A write of a recovery file, or its removal, for the writer thread, in order.
    struct Operation {
        std::string id;
        bool remove = false;
        VRecoveryInfo info;
        std::vector<VSnapshotPart> parts;
    };
    void Enqueue(Operation operation);
    void StartRound();
    void WriterLoop();
    Tracked& TrackedFor(const VDocument* document);

    VRecoveryStore& store;
    std::function<std::vector<VDocument*>()> documents;
    std::function<std::string(const VDocument*)> extensionOf;
    std::chrono::milliseconds interval;
    Clock::time_point roundStarted{};
    bool started = false;
    int nextId = 1;
    std::map<const VDocument*, Tracked> tracked;
    // The round in progress: documents still to take, the one being taken.
    std::vector<VDocument*> queue;
    VDocument* current = nullptr;
    uint64_t currentChange = 0;
    std::unique_ptr<VSnapshotJob> job;

    mutable std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Operation> operations;
    bool busy = false;
    bool stopping = false;
    int written = 0;
    std::thread writer;
};
