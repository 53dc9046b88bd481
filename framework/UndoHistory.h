// VUndoHistory: the undo and redo steps of one document, with a memory budget and the
// marker of the state that was saved last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

/// Where VELTRAX.INI keeps the undo memory budget, in megabytes: [Edit] UndoMemoryMB.
inline constexpr const char* kUndoSection = "Edit";
inline constexpr const char* kUndoMemoryKey = "UndoMemoryMB";
inline constexpr int kDefaultUndoMegabytes = 256;

/// One undoable change of a document. A step is made after its change was
/// done, so the document is in the step's "after" state when it is pushed.
class VUndoStep {
public:
    virtual ~VUndoStep() = default;
    /// Puts the document back into the state before the change.
    virtual void Undo() = 0;
    /// Puts the document into the state after the change again.
    virtual void Redo() = 0;
    /// The bytes the step holds (its records and the elements it keeps alive).
    virtual size_t MemoryBytes() const = 0;
    /// The step leaves the history for good while its change is applied (true)
    /// or undone (false): it frees what only the other state needed.
    virtual void Discard(bool applied) { (void)applied; }
    /// What the step did, as the menu shows it after "Undo " or "Redo " ("Move").
    virtual std::string Label() const = 0;
    /// Takes the change of a step made just after this one into this one, so
    /// that both are undone and redone together; false when it cannot.
    virtual bool Absorb(VUndoStep& later) {
        (void)later;
        return false;
    }
};

/// The steps of one document: an undo stack and a redo stack. Pushing a step
/// clears the redo stack. The history keeps within a memory budget by dropping
/// its oldest steps (the newest step is always kept). A saved-state marker
/// tells whether the document is in the state it had when it was saved.
class VUndoHistory {
public:
    static constexpr size_t kDefaultBudget = size_t(kDefaultUndoMegabytes) << 20;

    VUndoHistory() = default;
    ~VUndoHistory();
    VUndoHistory(const VUndoHistory&) = delete;
    VUndoHistory& operator=(const VUndoHistory&) = delete;
    /// Moving a document's value moves none of its steps (they act on the
    /// object they were made for): the history starts empty, saved as the
    /// other one was, with its budget.
    VUndoHistory(VUndoHistory&& other) noexcept : budget(other.budget) {
        if (!other.IsAtSavedState()) savedState = kNoState;
    }
    VUndoHistory& operator=(VUndoHistory&& other) noexcept {
        Clear();
        budget = other.budget;
        savedState = other.IsAtSavedState() ? CurrentState() : kNoState;
        return *this;
    }

    /// Adds a step whose change has just been done; the redo steps are dropped.
    void Push(std::unique_ptr<VUndoStep> step);
    /// The same, but the change joins the newest step when that step absorbs it;
    /// the joined step then ends in a state of its own (not the saved one).
    void Join(std::unique_ptr<VUndoStep> step);
    /// The id of the current state. Ids grow with every step pushed or joined,
    /// so a state made after another has a greater id.
    uint64_t StateId() const { return CurrentState(); }
    bool CanUndo() const { return !undoSteps.empty(); }
    bool CanRedo() const { return !redoSteps.empty(); }
    /// Undoes the newest step; false when there was none.
    bool Undo();
    /// Redoes the step undone last; false when there was none.
    bool Redo();
    /// The label of the step Undo would undo ("" when none).
    std::string UndoLabel() const;
    /// The label of the step Redo would redo ("" when none).
    std::string RedoLabel() const;

    /// Remembers the current state as the saved one.
    void MarkSaved() { savedState = CurrentState(); }
    /// Forgets the saved state (a document whose file is gone or was never written).
    void ForgetSaved() { savedState = kNoState; }
    /// True when the document is in the state it was saved in.
    bool IsAtSavedState() const { return savedState == CurrentState(); }

    /// Drops every step (the document keeps its current state, which counts as
    /// saved when it was).
    void Clear();
    /// Sets the memory budget in bytes and drops old steps to meet it.
    void SetBudget(size_t bytes);
    size_t GetBudget() const { return budget; }
    /// The bytes the steps hold.
    size_t MemoryBytes() const { return memory; }
    size_t UndoCount() const { return undoSteps.size(); }
    size_t RedoCount() const { return redoSteps.size(); }

private:
    struct Entry {
        std::unique_ptr<VUndoStep> step;
        uint64_t id;  // the state after the step
        size_t bytes; // the step's memory when it was pushed
    };
    static constexpr uint64_t kNoState = ~uint64_t(0);

    /// The id of the current state: the newest applied step's, else the base state's.
    uint64_t CurrentState() const { return undoSteps.empty() ? baseState : undoSteps.back().id; }
    void DropRedo();
    void KeepWithinBudget();

    std::deque<Entry> undoSteps; // oldest first
    std::deque<Entry> redoSteps; // next to redo last
    uint64_t nextId = 1;
    uint64_t baseState = 0; // the state before the oldest kept step
    uint64_t savedState = 0;
    size_t budget = kDefaultBudget;
    size_t memory = 0;
};

/// The Edit menu text of Undo or Redo with the step's label ("&Undo Move"), or
/// the plain text ("&Undo") when there is nothing to undo or redo.
std::string UndoMenuText(std::string_view plain, const std::string& label);
/// The memory budget for a profile value in megabytes; the default
/// (kDefaultUndoMegabytes) when it is missing or not positive.
size_t UndoBudgetFromMegabytes(int megabytes);
