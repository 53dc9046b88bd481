// VChangeJournal and VJournalRecord: recording list operations and touched values, and
// replaying them backwards (undo) and forwards (redo).
#include "model/ChangeJournal.h"

#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/ValueRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>

namespace {
/// Suspends recording for the life of the guard (replays and discards change
/// lists without recording them again).
class VSuspend {
public:
    // The previous value is saved rather than assumed true, so a guard inside another leaves
    // recording off until the outer one ends.
    explicit VSuspend(bool& flag) : flag(flag), old(flag) { flag = false; }
    ~VSuspend() { flag = old; }
    VSuspend(const VSuspend&) = delete;
    VSuspend& operator=(const VSuspend&) = delete;

private:
    bool& flag;
    bool old;
};
} // namespace

VChangeJournal::VChangeJournal() : current(std::make_unique<VJournalRecord>()) {}
VChangeJournal::~VChangeJournal() {
    // What the open record holds is in the workspace or owned by the record.
    current->Discard(*this, true);
}

void VChangeJournal::Selected(VObList& list, VDrawable* item, bool flag, bool moved,
                              VDrawable* next) {
    using K = VJournalRecord::OpKind;
    // The operation stores only where the item came from; its destination follows from the kind,
    // the head for Select and the tail for Deselect.
    current->ops.push_back({&list, item, next, flag ? K::Select : K::Deselect, moved, false});
}

void VChangeJournal::MovedToHead(VObList& list, VDrawable* item, VDrawable* next) {
    current->ops.push_back({&list, item, next, VJournalRecord::OpKind::MoveToHead, true, false});
}

void VChangeJournal::Added(VObList& list, VDrawable* item, bool atHead) {
    using K = VJournalRecord::OpKind;
    current->ops.push_back({&list, item, nullptr, atHead ? K::AddHead : K::AddTail, false, false});
    // Every insertion and removal is also counted per element, so that Discard can tell later
    // which side of the record the element belongs to.
    current->Track(list, item, +1);
}

void VChangeJournal::Removed(VObList& list, VDrawable* item, VDrawable* next, bool wasSelected) {
    current->ops.push_back({&list, item, next, VJournalRecord::OpKind::Remove, false, wasSelected});
    current->Track(list, item, -1);
}

// Must be called before the item changes, because the values are read from the item at this
// moment. Later touches find the item in the map and keep the first saved state.
void VChangeJournal::Touch(VDrawable* item) {
    if (!recording || !item) return;
    // The index is the one the entry pushed below will get, so nothing may be added to values in
    // between.
    auto [it, fresh] = current->touched.try_emplace(item, current->values.size());
    if (!fresh) return;
    // Positions are kept as offsets, not pointers, since the byte buffer may move when it grows.
    uint32_t before = uint32_t(current->bytes.size());
    VValueWriter out(current->bytes);
    item->SaveValues(out);
    current->values.push_back(
        {item, nullptr, before, 0, uint32_t(current->bytes.size()) - before, 0});
}

void VChangeJournal::Touch(VValueHolder* holder) {
    if (!recording || !holder) return;
    auto [it, fresh] = current->touched.try_emplace(holder, current->values.size());
    if (!fresh) return;
    uint32_t before = uint32_t(current->bytes.size());
    VValueWriter out(current->bytes);
    holder->SaveValues(out);
    current->values.push_back(
        {nullptr, holder, before, 0, uint32_t(current->bytes.size()) - before, 0});
}

bool VChangeJournal::HasChanges() const {
    return !current->IsEmpty();
}

bool VChangeJournal::HasContentChanges() const {
    return current->ChangesContentNow();
}

bool VChangeJournal::Holds(const VDrawable* element) const {
    auto it = current->owned.find(const_cast<VDrawable*>(element));
    if (it == current->owned.end()) return false;
    // Presence now is presence before plus the net count. An old element that was removed gives 1
    // - 1 = 0 and is held; one added and then removed gives 0 + 0 = 0 and is held too; one removed
    // and put back gives 1 + 0 = 1 and is not.
    bool inNow = (it->second.firstAdded ? 0 : 1) + it->second.net > 0;
    return !inNow;
}

std::unique_ptr<VJournalRecord> VChangeJournal::Cut() {
    if (current->IsEmpty()) return nullptr;
    // The after state has to be saved before unchanged values can be dropped, and only what
    // survives that decides whether there is content to cut.
    current->SaveAfter();
    current->DropUnchangedValues();
    if (!current->ChangesContent()) {
        current->bytes.clear(); // no value is left to restore
        return nullptr;
    }
    std::unique_ptr<VJournalRecord> record = std::move(current);
    // The other methods use the open record without a null check, so a new one must take its place
    // at once.
    current = std::make_unique<VJournalRecord>();
    return record;
}

void VChangeJournal::Revert() {
    if (current->IsEmpty()) return;
    std::unique_ptr<VJournalRecord> record = std::move(current);
    current = std::make_unique<VJournalRecord>();
    // Undo needs only the before states, so no after state is saved here. Once it has run, the
    // elements the record had added are out of the workspace, and Discard with false frees them.
    record->Undo(*this);
    record->Discard(*this, false);
}

std::unique_ptr<VJournalRecord> VChangeJournal::Suspend() {
    if (current->IsEmpty()) return nullptr;
    // Redo in Resume reads the after states, so they must be captured before Undo overwrites the
    // items.
    current->SaveAfter();
    current->DropUnchangedValues();
    std::unique_ptr<VJournalRecord> record = std::move(current);
    current = std::make_unique<VJournalRecord>();
    record->Undo(*this);
    return record;
}

void VChangeJournal::Resume(std::unique_ptr<VJournalRecord> record) {
    if (!record) return;
    if (!current->IsEmpty()) {
        // Suspend has already undone this record, so it is discarded as not applied. Replaying it
        // over newer operations would use neighbours and positions that may no longer match.
        record->Discard(*this, false);
        return;
    }
    record->Redo(*this);
    current = std::move(record);
}

void VChangeJournal::Forget() {
    // The changes stay in the workspace, so only elements they took out are deleted.
    current->Discard(*this, true);
    current = std::make_unique<VJournalRecord>();
}

VJournalRecord::VJournalRecord() = default;
// Frees no elements, as owned holds plain pointers. Whoever ends a record's life has to call
// Discard first and say whether its changes are applied.
VJournalRecord::~VJournalRecord() = default;

void VJournalRecord::Track(VObList& list, VDrawable* item, int delta) {
    if (!list.IsOwning()) return;
    // Only the first operation on an element sets firstAdded, because try_emplace leaves an
    // existing entry alone. Removing an old element and adding it again gives firstAdded false and
    // net -1 + 1 = 0.
    auto [it, fresh] = owned.try_emplace(item, Membership{delta > 0, 0});
    it->second.net += delta;
}

void VJournalRecord::DropUnchangedValues() {
    std::erase_if(values, [this](const Value& value) {
        // Sizes are compared first so that memcmp reads within both states. The bytes of dropped
        // entries stay in the buffer, which keeps the offsets of the others valid.
        return value.beforeSize == value.afterSize &&
               std::memcmp(bytes.data() + value.before, bytes.data() + value.after,
                           value.beforeSize) == 0;
    });
}

bool VJournalRecord::ChangesContentNow() const {
    std::vector<uint8_t> now;
    for (const Value& value : values) {
        // One scratch buffer serves all values; the record itself is left untouched, so recording
        // can go on afterwards.
        now.clear();
        VValueWriter out(now);
        if (value.item)
            value.item->SaveValues(out);
        else
            value.holder->SaveValues(out);
        if (now.size() != value.beforeSize ||
            std::memcmp(now.data(), bytes.data() + value.before, now.size()) != 0)
            return true;
    }
    // Any insertion or removal counts, even when a later one cancels it.
    return std::any_of(ops.begin(), ops.end(), [](const Op& op) {
        return op.kind == OpKind::AddHead || op.kind == OpKind::AddTail ||
               op.kind == OpKind::Remove;
    });
}

bool VJournalRecord::ChangesContent() const {
    if (!values.empty()) return true;
    return std::any_of(ops.begin(), ops.end(), [](const Op& op) {
        return op.kind == OpKind::AddHead || op.kind == OpKind::AddTail ||
               op.kind == OpKind::Remove;
    });
}

void VJournalRecord::SaveAfter() {
    for (Value& value : values) {
        // After states are appended behind what is already stored, so the before offsets stay
        // valid. A resumed record that is saved again simply gets new after offsets.
        value.after = uint32_t(bytes.size());
        VValueWriter out(bytes);
        if (value.item)
            value.item->SaveValues(out);
        else
            value.holder->SaveValues(out);
        value.afterSize = uint32_t(bytes.size()) - value.after;
    }
    // The indices would go stale once unchanged values are erased, and the next touch of an item
    // must save a new before state.
    touched.clear();
}

namespace {
using Items = VObList::Items;

/// Finds the nodes of members during one replay. A list with few operations
/// is searched; one with many gets a map of its nodes, built once (list
/// nodes stay valid while they are spliced).
class VNodeFinder {
public:
    explicit VNodeFinder(std::unordered_map<VObList*, size_t> counts) : counts(std::move(counts)) {}

    Items::iterator Find(VObList* list, Items& items, VDrawable* item) {
        // A null neighbour means the item was last, and inserting before the end puts it back
        // there.
        if (!item) return items.end();
        // With the limit of 16, a list with 16 operations is searched linearly each time and one
        // with 17 gets a map.
        if (counts[list] <= kSearchLimit) return std::find(items.begin(), items.end(), item);
        auto [found, fresh] = maps.try_emplace(list);
        if (fresh)
            for (auto it = items.begin(); it != items.end(); ++it)
                found->second.emplace(*it, it);
        auto node = found->second.find(item);
        return node == found->second.end() ? items.end() : node->second;
    }
    /// Keeps a map in step with an inserted or erased member.
    void Inserted(VObList* list, VDrawable* item, Items::iterator node) {
        // Without a map there is nothing to update: one built later is filled from the list as it
        // is then.
        if (auto found = maps.find(list); found != maps.end()) found->second[item] = node;
    }
    void Erased(VObList* list, VDrawable* item) {
        if (auto found = maps.find(list); found != maps.end()) found->second.erase(item);
    }

private:
    static constexpr size_t kSearchLimit = 16;
    std::unordered_map<VObList*, size_t> counts;
    std::unordered_map<VObList*, std::unordered_map<VDrawable*, Items::iterator>> maps;
};
} // namespace

std::unordered_map<VObList*, size_t> VJournalRecord::CountsPerList() const {
    std::unordered_map<VObList*, size_t> counts;
    for (const Op& op : ops)
        ++counts[op.list];
    return counts;
}

void VJournalRecord::Undo(VChangeJournal& journal) {
    VSuspend quiet(journal.recording);
    VNodeFinder finder(CountsPerList());
    // Going backwards means each operation finds the list exactly as it left it, so the item's
    // place is known and its former neighbour is present.
    for (auto op = ops.rbegin(); op != ops.rend(); ++op) {
        Items& items = op->list->items;
        switch (op->kind) {
        case OpKind::Select:
        case OpKind::Deselect: {
            bool flag = op->kind == OpKind::Select;
            op->item->selected = flag ? 0 : 1;
            // Flag and count are changed together, keeping selectedCount in step with the members'
            // flags.
            op->list->selectedCount += flag ? -1 : 1;
            if (op->moved) {
                // The item sits at the head (selected) or the tail (deselected);
                // it goes back before the member that followed it.
                auto node = flag ? items.begin() : std::prev(items.end());
                // Example: in A B C, selecting B moves it to the head with C as next, giving B A
                // C; splicing the head before C restores A B C.
                items.splice(finder.Find(op->list, items, op->next), items, node);
            }
            break;
        }
        case OpKind::MoveToHead:
            items.splice(finder.Find(op->list, items, op->next), items, items.begin());
            break;
        case OpKind::AddHead:
            // The map entry goes first, while front() still names the element being taken out.
            finder.Erased(op->list, items.front());
            items.pop_front();
            break;
        case OpKind::AddTail:
            finder.Erased(op->list, items.back());
            items.pop_back();
            break;
        case OpKind::Remove: {
            auto node = items.insert(finder.Find(op->list, items, op->next), op->item);
            finder.Inserted(op->list, op->item, node);
            // The item's own flag was not changed by the removal record, so only the list's count
            // is corrected.
            if (op->wasSelected) ++op->list->selectedCount;
            break;
        }
        }
    }
    // In reverse, so that if an item has several entries the oldest before state is written last
    // and stays.
    for (auto value = values.rbegin(); value != values.rend(); ++value) {
        VValueReader in(bytes.data() + value->before);
        if (value->item)
            value->item->RestoreValues(in);
        else
            value->holder->RestoreValues(in);
    }
}

void VJournalRecord::Redo(VChangeJournal& journal) {
    VSuspend quiet(journal.recording);
    VNodeFinder finder(CountsPerList());
    for (const Op& op : ops) {
        Items& items = op.list->items;
        switch (op.kind) {
        case OpKind::Select:
        case OpKind::Deselect: {
            bool flag = op.kind == OpKind::Select;
            op.item->selected = flag ? 1 : 0;
            op.list->selectedCount += flag ? 1 : -1;
            // Forward replay looks up the item itself, since its destination is always an end of
            // the list. The node must be found before the splice, and an item that is not in the
            // list is left out of the move.
            if (auto node = finder.Find(op.list, items, op.item); op.moved && node != items.end())
                items.splice(flag ? items.begin() : items.end(), items, node);
            break;
        }
        case OpKind::MoveToHead:
            if (auto node = finder.Find(op.list, items, op.item); node != items.end())
                items.splice(items.begin(), items, node);
            break;
        case OpKind::AddHead:
            items.push_front(op.item);
            finder.Inserted(op.list, op.item, items.begin());
            break;
        case OpKind::AddTail:
            items.push_back(op.item);
            finder.Inserted(op.list, op.item, std::prev(items.end()));
            break;
        case OpKind::Remove:
            if (auto node = finder.Find(op.list, items, op.item); node != items.end())
                items.erase(node);
            // Only after the lookup above, which in a mapped list needs this entry to find the
            // node.
            finder.Erased(op.list, op.item);
            if (op.wasSelected) --op.list->selectedCount;
            break;
        }
    }
    for (const Value& value : values) {
        VValueReader in(bytes.data() + value.after);
        if (value.item)
            value.item->RestoreValues(in);
        else
            value.holder->RestoreValues(in);
    }
}

void VJournalRecord::Discard(VChangeJournal& journal, bool applied) {
    VSuspend quiet(journal.recording);
    // Each element exists on one side of the record, on both or on neither. With changes applied,
    // a removed old element (1 - 1 = 0) is deleted and an added one (0 + 1 = 1) is kept; with
    // changes undone it is the reverse. An element added and removed again is deleted either way.
    for (auto& [item, membership] : owned) {
        bool inBefore = !membership.firstAdded;
        bool inAfter = (inBefore ? 1 : 0) + membership.net > 0;
        bool inWorkspace = applied ? inAfter : inBefore;
        if (!inWorkspace) delete item;
    }
    owned.clear();
    ops.clear();
    values.clear();
}

size_t VJournalRecord::MemoryBytes() const {
    size_t held = 0;
    for (const auto& [item, membership] : owned) {
        // Asked when the record is applied: what is not in the workspace then
        // lives on in the record.
        const bool inAfter = (membership.firstAdded ? 0 : 1) + membership.net > 0;
        if (!inAfter) held += item->HeldBytes();
    }
    // Capacities are counted rather than sizes, because reserved space is held as well; the cost
    // of the map nodes is an estimate.
    return sizeof(*this) + ops.capacity() * sizeof(Op) + values.capacity() * sizeof(Value) +
           bytes.capacity() + owned.size() * (sizeof(void*) * 2 + sizeof(Membership) + 16) + held;
}
