// VObList: a list of drawables that counts its selected members and keeps them at its head.
#pragma once

#include "framework/ListNodePool.h"
#include "model/CObject.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

class VArchiveStream;
class VChangeJournal;
class VDrawable;
class VJournalRecord;

/// A list of drawables. It never deletes its members by itself: the owner of
/// an owning list calls DeleteAll. Selecting through the list moves a member to
/// the head (deselecting to the tail) unless fixedOrder is set, so the head is
/// the most recently selected member.
class VObList : public CObject {
    VELTRAX_DECLARE_CLASS(VObList)
public:
    /// The members, in nodes from the pool of list nodes.
    using Items = std::list<VDrawable*, VListNodeAllocator<VDrawable*>>;
    using Node = Items::iterator;
    using ConstNode = Items::const_iterator;

    VObList() = default;
    explicit VObList(bool fixedOrder) : fixedOrder(fixedOrder ? 1 : 0) {}
    struct Owning {};
    /// An owning list: its owner deletes the members (DeleteAll).
    explicit VObList(Owning) : owning(true) {}
    VObList(const VObList&) = delete;
    VObList& operator=(const VObList&) = delete;

    /// Selects or deselects a member through its SetSelected; keeps the count and
    /// the order; returns what SetSelected returned.
    int Select(VDrawable* item, bool flag);
    /// Select for the member at a node, without searching for it (the node stays
    /// valid; it moves to the head or the tail).
    int SelectAt(Node node, bool flag);
    /// Keeps the count and order for a member whose selection changed by `change`
    /// (+1 or -1, as SetSelected reports) without going through the list (a root
    /// selected through the list of its own elements).
    void FollowSelection(VDrawable* item, int change);
    /// When two or more members are selected, deselects all but the first selected one.
    void KeepFirstSelected();
    /// Removes a node; the count drops when its member was selected. Returns the next node.
    Node RemoveMember(Node node);
    /// Removes in one pass every member for which `remove` answers true, appending them
    /// to `removed` in list order (as RemoveMember for each).
    size_t RemoveWhere(const std::function<bool(const VDrawable*)>& remove,
                       std::vector<VDrawable*>& removed);
    /// Removes an item if present (as RemoveMember); true when it was found.
    bool Remove(VDrawable* item);
    /// Moves an item to the head unless fixedOrder is set; the selection is unchanged.
    void MoveToHead(VDrawable* item);
    /// Empties the list without deleting the members.
    void RemoveAll();
    /// Deletes every member and empties the list (for owning lists). While the
    /// list's journal records, the members go to the journal instead.
    void DeleteAll();

    /// Inserts at the head or the tail; a workspace list gives the item its journal.
    void AddHead(VDrawable* item);
    void AddTail(VDrawable* item);
    /// The node holding the item, or end().
    Node Find(const VDrawable* item);
    bool Contains(const VDrawable* item) const;

    Node begin() { return items.begin(); }
    Node end() { return items.end(); }
    ConstNode begin() const { return items.begin(); }
    ConstNode end() const { return items.end(); }
    size_t GetCount() const { return items.size(); }
    bool IsEmpty() const { return items.empty(); }
    VDrawable* GetHead() const { return items.empty() ? nullptr : items.front(); }
    VDrawable* GetTail() const { return items.empty() ? nullptr : items.back(); }

    int32_t GetSelectedCount() const { return selectedCount; }
    bool IsFixedOrder() const { return fixedOrder != 0; }
    void SetFixedOrder(bool flag) { fixedOrder = flag ? 1 : 0; }
    bool IsOwning() const { return owning; }
    /// The bytes of the list's nodes; with `members`, also what the members hold.
    size_t HeldBytes(bool members) const;

    /// The journal the list reports to (null outside a workspace).
    VChangeJournal* Journal() const { return journal; }
    /// Sets the journal of the list and of every member's own lists.
    void AttachJournal(VChangeJournal* newJournal);
    /// Sets the journal of this list alone (owners detach a list before deleting it).
    void SetJournal(VChangeJournal* newJournal) { journal = newJournal; }

    /// Writes or reads the list as non-owning references: WORD count, then one
    /// reference per member (loading appends at the tail). Members must be of
    /// `memberClass`.
    void SerializeRefs(VArchiveStream& ar, const VClassInfo& memberClass);
    /// The same for an owning list: every member read must be a new object,
    /// which the list's owner then owns.
    void SerializeOwned(VArchiveStream& ar, const VClassInfo& memberClass);
    /// As SerializeRefs with drawable members.
    void Serialize(VArchiveStream& ar) override;

private:
    friend class VJournalRecord;
    void Follow(Node node, int change);
    void SerializeMembers(VArchiveStream& ar, const VClassInfo& memberClass, bool owning);
    /// The journal when it records, else null.
    VChangeJournal* Recording() const;
    /// The member after a node (null at the tail).
    VDrawable* After(Node node) const;

    Items items;
    VChangeJournal* journal = nullptr;
    int32_t selectedCount = 0;
    int16_t fixedOrder = 0;
    bool owning = false;
};
