// VObList: selection bookkeeping, ordering and the list's stream record.
#include "model/ObList.h"

#include "model/ArchiveStream.h"
#include "model/ChangeJournal.h"
#include "model/Drawable.h"

#include <algorithm>
#include <vector>

// Moves list nodes to the head or tail as members are selected or deselected, and keeps a running
// count of the selected ones. Select, SelectAt and FollowSelection lead to Follow for a member,
// which updates the count, reports to the journal and moves the node. Changes are reported only
// while the attached journal is recording. A removal or move is reported before the node leaves
// its place, because the report names the member that follows it.
VELTRAX_IMPLEMENT_SERIAL(VObList, CObject::classInfo, 0);

VChangeJournal* VObList::Recording() const {
    return journal && journal->IsRecording() ? journal : nullptr;
}

VDrawable* VObList::After(Node node) const {
    Node next = std::next(node);
    return next == items.end() ? nullptr : *next;
}

int VObList::Select(VDrawable* item, bool flag) {
    Node node = Find(item);
    // An item outside the list is still selected and counted below, but it has no node to move, so
    // the journal gets no move and no follower.
    if (node != items.end()) return SelectAt(node, flag);
    int d = item->SetSelected(flag);
    selectedCount += d;
    if (VChangeJournal* j = Recording(); j && d != 0)
        j->Selected(*this, item, d > 0, false, nullptr);
    return d;
}

int VObList::SelectAt(Node node, bool flag) {
    int d = (*node)->SetSelected(flag);
    Follow(node, d);
    return d;
}

void VObList::Follow(Node node, int change) {
    selectedCount += change;
    if (change == 0) return;
    // The follower must be taken before the splice. Selecting C in A, B, C reports null, as C was
    // the tail, and then gives C, A, B.
    if (VChangeJournal* j = Recording())
        j->Selected(*this, *node, change > 0, !fixedOrder, fixedOrder ? nullptr : After(node));
    if (fixedOrder) return;
    // Splicing relinks the same node, so iterators to it stay valid and nothing is allocated.
    items.splice(change > 0 ? items.begin() : items.end(), items, node);
}

void VObList::FollowSelection(VDrawable* item, int change) {
    Node node = Find(item);
    if (node != items.end()) Follow(node, change);
}

void VObList::KeepFirstSelected() {
    if (selectedCount < 2) return;
    // Deselecting moves members to the tail, so the walk collects them first
    // and visits each member once.
    std::vector<VDrawable*> later;
    bool first = true;
    for (VDrawable* item : items) {
        if (!item->IsSelected()) continue;
        if (first)
            first = false;
        else
            later.push_back(item);
    }
    // With A, B and C selected in that order, B and C are deselected here and A stays as the only
    // selected member.
    for (VDrawable* item : later)
        Select(item, false);
}

VObList::Node VObList::RemoveMember(Node node) {
    bool wasSelected = (*node)->IsSelected();
    if (wasSelected) --selectedCount;
    // Reported while the node is still linked; after the erase its follower could no longer be
    // found from it.
    if (VChangeJournal* j = Recording()) j->Removed(*this, *node, After(node), wasSelected);
    return items.erase(node);
}

size_t VObList::RemoveWhere(const std::function<bool(const VDrawable*)>& remove,
                            std::vector<VDrawable*>& removed) {
    size_t count = 0;
    for (auto it = items.begin(); it != items.end();) {
        if (!remove(*it)) {
            ++it;
            continue;
        }
        removed.push_back(*it);
        // The erased node's iterator is dead, so the walk goes on from the one RemoveMember
        // returns.
        it = RemoveMember(it);
        ++count;
    }
    return count;
}

bool VObList::Remove(VDrawable* item) {
    Node node = Find(item);
    if (node == items.end()) return false;
    RemoveMember(node);
    return true;
}

void VObList::MoveToHead(VDrawable* item) {
    if (fixedOrder) return;
    Node node = Find(item);
    if (node == items.end()) return;
    if (VChangeJournal* j = Recording()) j->MovedToHead(*this, item, After(node));
    items.splice(items.begin(), items, node);
}

void VObList::AddHead(VDrawable* item) {
    items.push_front(item);
    // The item gets the journal even when it is not recording at the moment, so that later
    // recording covers the item too.
    if (journal) item->AttachJournal(journal);
    if (VChangeJournal* j = Recording()) j->Added(*this, item, true);
}

void VObList::AddTail(VDrawable* item) {
    items.push_back(item);
    if (journal) item->AttachJournal(journal);
    if (VChangeJournal* j = Recording()) j->Added(*this, item, false);
}

void VObList::AttachJournal(VChangeJournal* newJournal) {
    journal = newJournal;
    for (VDrawable* item : items)
        item->AttachJournal(newJournal);
}

size_t VObList::HeldBytes(bool members) const {
    // A list node: two links and the item, with the allocator's header.
    constexpr size_t kNodeBytes = 3 * sizeof(void*) + 16;
    // With 8-byte pointers a node counts as 3 * 8 + 16 = 40 bytes, so ten members give 400.
    size_t bytes = items.size() * kNodeBytes;
    if (members)
        for (const VDrawable* item : items)
            bytes += item->HeldBytes();
    return bytes;
}

void VObList::RemoveAll() {
    if (Recording()) {
        // Recorded as removals from the head, which replay in constant time.
        while (!items.empty())
            RemoveMember(items.begin());
    }
    items.clear();
    selectedCount = 0;
}

void VObList::DeleteAll() {
    if (owning && Recording()) {
        // Deleting here would leave the journal's removal records pointing at destroyed members.
        RemoveAll(); // the journal keeps the members
        return;
    }
    for (VDrawable* item : items)
        delete item;
    RemoveAll();
}

VObList::Node VObList::Find(const VDrawable* item) {
    return std::find(items.begin(), items.end(), item);
}

bool VObList::Contains(const VDrawable* item) const {
    return std::find(items.begin(), items.end(), item) != items.end();
}

void VObList::SerializeMembers(VArchiveStream& ar, const VClassInfo& memberClass, bool owning) {
    if (ar.IsStoring()) {
        // The count is stored in 16 bits: 65535 members fit, while 65536 would be written as 0.
        // The check comes before any output.
        if (items.size() > 0xFFFF) throw VStreamError(VStreamCause::BadIndex);
        ar.WriteWord(uint16_t(items.size()));
        for (VDrawable* item : items)
            ar.WriteObject(item);
        return;
    }
    uint16_t count = ar.ReadWord();
    // A count of 500 needs at least 1000 bytes left, so a damaged count is caught before the loop
    // starts.
    ar.RequireAvailable(count, 2); // every reference takes at least its tag
    for (uint16_t i = 0; i < count; ++i) {
        VDrawable* item = static_cast<VDrawable*>(ar.ReadObject(&memberClass));
        if (owning) {
            // An owning list holds objects, never null or a second mention of one.
            if (!item) throw VStreamError(VStreamCause::BadClass);
            // Claimed before AddTail, so that if the claim throws, the list does not hold the item
            // and will not delete it.
            ar.ClaimOwnership(item);
        } else if (!item) {
            continue; // a null reference names no member
        }
        AddTail(item);
    }
}

void VObList::SerializeRefs(VArchiveStream& ar, const VClassInfo& memberClass) {
    SerializeMembers(ar, memberClass, false);
}

void VObList::SerializeOwned(VArchiveStream& ar, const VClassInfo& memberClass) {
    SerializeMembers(ar, memberClass, true);
}

void VObList::Serialize(VArchiveStream& ar) {
    SerializeRefs(ar, VDrawable::classInfo);
}
