// VObList: selection bookkeeping, ordering and the list's stream record.
#include "model/ObList.h"

#include "model/ArchiveStream.h"
#include "model/Drawable.h"

#include <algorithm>
#include <vector>

VELTRAX_IMPLEMENT_SERIAL(VObList, CObject::classInfo, 0);

int VObList::Select(VDrawable* item, bool flag) {
    int d = item->SetSelected(flag);
    selectedCount += d;
    if (d != 0 && !fixedOrder) {
        Node node = Find(item);
        if (node != items.end()) {
            if (d > 0)
                items.splice(items.begin(), items, node);
            else
                items.splice(items.end(), items, node);
        }
    }
    return d;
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
    for (VDrawable* item : later)
        Select(item, false);
}

VObList::Node VObList::RemoveMember(Node node) {
    if ((*node)->IsSelected()) --selectedCount;
    return items.erase(node);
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
    if (node != items.end()) items.splice(items.begin(), items, node);
}

void VObList::RemoveAll() {
    items.clear();
    selectedCount = 0;
}

void VObList::DeleteAll() {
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
        if (items.size() > 0xFFFF) throw VStreamError(VStreamCause::BadIndex);
        ar.WriteWord(uint16_t(items.size()));
        for (VDrawable* item : items)
            ar.WriteObject(item);
        return;
    }
    uint16_t count = ar.ReadWord();
    ar.RequireAvailable(count, 2); // every reference takes at least its tag
    for (uint16_t i = 0; i < count; ++i) {
        VDrawable* item = static_cast<VDrawable*>(ar.ReadObject(&memberClass));
        if (owning) {
            // An owning list holds objects, never null or a second mention of one.
            if (!item) throw VStreamError(VStreamCause::BadClass);
            ar.ClaimOwnership(item);
        } else if (!item) {
            continue; // a null reference names no member
        }
        items.push_back(item);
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
