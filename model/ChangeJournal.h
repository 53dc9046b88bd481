// VChangeJournal: the record of every change made to a workspace's lists and item values
// since the last undo step, from which the next step is cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class VDrawable;
class VObList;
class VValueReader;
class VValueWriter;

/// Something whose own values an undo step can save and restore (the
/// workspace document's fields; drawables answer through VDrawable).
class VValueHolder {
public:
    virtual ~VValueHolder() = default;
    virtual void SaveValues(VValueWriter& out) const = 0;
    virtual void RestoreValues(VValueReader& in) = 0;
};

class VJournalRecord;

/// Records changes as they happen. Every list of a workspace carries the
/// journal of its workspace (VObList::Journal); the lists report every
/// selection, reordering, insertion and removal, and the editing operations
/// report each item whose values they are about to change (Touch). Cut()
/// turns what was recorded into a record that can undo and redo it exactly.
///
/// Ownership: an element taken out of an owning list of the workspace while
/// the journal records belongs to the journal (and then to the record): it is
/// never deleted by the code that removed it (see CVeltraxDoc::DestroyElement).
class VChangeJournal {
public:
    VChangeJournal();
    ~VChangeJournal();
    VChangeJournal(const VChangeJournal&) = delete;
    VChangeJournal& operator=(const VChangeJournal&) = delete;

    /// False while records are replayed or discarded: nothing is recorded then.
    bool IsRecording() const { return recording; }

    // Reports of the lists (VObList calls them).
    // The place an item left is given by the member that followed it (`next`,
    // null when it was the last), which stays in the list while later
    // operations are undone in reverse order.
    /// The item's selected flag changed (became `flag`); `moved` when the
    /// change moved it to the head (flag) or the tail (!flag) from before `next`.
    void Selected(VObList& list, VDrawable* item, bool flag, bool moved, VDrawable* next);
    /// The item was moved to the head from before `next`.
    void MovedToHead(VObList& list, VDrawable* item, VDrawable* next);
    /// The item was inserted at the head or the tail.
    void Added(VObList& list, VDrawable* item, bool atHead);
    /// The item was removed from before `next`; it was selected or not.
    void Removed(VObList& list, VDrawable* item, VDrawable* next, bool wasSelected);

    /// The item is about to change its own values (position, frame, name...):
    /// the first touch since the last cut saves them.
    void Touch(VDrawable* item);
    void Touch(VValueHolder* holder);

    /// True when something was recorded since the last cut.
    bool HasChanges() const;
    /// True when what was recorded since the last cut changed content (more
    /// than selections and order), so that Cut would make a record.
    bool HasContentChanges() const;
    /// True when the element was taken out of an owning list since the last
    /// cut and so belongs to the journal.
    bool Holds(const VDrawable* element) const;
    /// Ends the current record: the values touched are saved once more (their
    /// "after" state) and the record is returned. Null, with the record kept
    /// going, when it changed no content (only selections and order, or
    /// values touched but left as they were): selections belong to the next step.
    std::unique_ptr<VJournalRecord> Cut();
    /// Undoes what was recorded since the last cut and forgets it.
    void Revert();
    /// Undoes what was recorded since the last cut (once the changes of content
    /// are cut: selections and order) and hands it over for Resume.
    std::unique_ptr<VJournalRecord> Suspend();
    /// Redoes a record from Suspend and records on into it, as if it had never
    /// been suspended; dropped when something was recorded meanwhile.
    void Resume(std::unique_ptr<VJournalRecord> record);
    /// Forgets what was recorded since the last cut, keeping its changes
    /// (before the whole workspace is deleted).
    void Forget();

private:
    friend class VJournalRecord;
    std::unique_ptr<VJournalRecord> current;
    bool recording = true;
};

/// What one stretch of editing changed, in the order it happened: list
/// operations, and the values of touched items before and after.
class VJournalRecord {
public:
    VJournalRecord();
    ~VJournalRecord();
    VJournalRecord(const VJournalRecord&) = delete;
    VJournalRecord& operator=(const VJournalRecord&) = delete;

    /// Puts everything back as it was before the record (lists, then values).
    void Undo(VChangeJournal& journal);
    /// Puts everything as it was after the record.
    void Redo(VChangeJournal& journal);
    /// Frees the elements that only the other state had: `applied` tells
    /// whether the record's changes are in the workspace now.
    void Discard(VChangeJournal& journal, bool applied);
    bool IsEmpty() const { return ops.empty() && values.empty(); }
    /// Bytes of the record with the elements it keeps alive while it is applied
    /// (those its changes took out of the workspace).
    size_t MemoryBytes() const;
    size_t OperationCount() const { return ops.size(); }
    size_t TouchedCount() const { return values.size(); }

private:
    friend class VChangeJournal;
    enum class OpKind : uint8_t { Select, Deselect, MoveToHead, AddHead, AddTail, Remove };
    struct Op {
        VObList* list;
        VDrawable* item;
        VDrawable* next; // the member the item stood before (null: the tail)
        OpKind kind;
        bool moved;       // Select/Deselect: the item changed its place
        bool wasSelected; // Remove
    };
    struct Value {
        VDrawable* item; // or null for a holder
        VValueHolder* holder;
        uint32_t before; // offsets into bytes
        uint32_t after;
        uint32_t beforeSize;
        uint32_t afterSize;
    };
    /// Ownership of one element of an owning list over the record.
    struct Membership {
        bool firstAdded; // the first operation added it (it was not in before)
        int net;         // additions minus removals
    };

    void Track(VObList& list, VDrawable* item, int delta);
    /// How many operations each list has (to choose how to find its nodes).
    std::unordered_map<VObList*, size_t> CountsPerList() const;
    void SaveAfter();
    /// Drops the values whose after state equals their before state.
    void DropUnchangedValues();
    /// True when an element was added or removed or a value changed.
    bool ChangesContent() const;
    /// The same before the after state is saved: values are compared with the
    /// items' current ones.
    bool ChangesContentNow() const;

    std::vector<Op> ops;
    std::vector<Value> values;
    std::vector<uint8_t> bytes;
    std::unordered_map<const void*, size_t> touched; // item -> index in values
    std::unordered_map<VDrawable*, Membership> owned;
};
