// VChangeJournal and VJournalRecord: recording list operations and touched values, and
// replaying them backwards (undo) and forwards (redo).
#include "model/ChangeJournal.h"

#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/ValueRecord.h"

#include <iterator>

namespace {
/// Suspends recording for the life of the guard (replays and discards change
/// lists without recording them again).
class VSuspend {
public:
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

void VChangeJournal::Selected(VObList& list, VDrawable* item, bool flag, bool moved, size_t from) {
    using K = VJournalRecord::OpKind;
    current->ops.push_back(
        {&list, item, uint32_t(from), flag ? K::Select : K::Deselect, moved, false});
}

void VChangeJournal::MovedToHead(VObList& list, VDrawable* item, size_t from) {
    current->ops.push_back(
        {&list, item, uint32_t(from), VJournalRecord::OpKind::MoveToHead, true, false});
}

void VChangeJournal::Added(VObList& list, VDrawable* item, bool atHead) {
    using K = VJournalRecord::OpKind;
    current->ops.push_back({&list, item, 0, atHead ? K::AddHead : K::AddTail, false, false});
    current->Track(list, item, +1);
}

void VChangeJournal::Removed(VObList& list, VDrawable* item, size_t from, bool wasSelected) {
    current->ops.push_back(
        {&list, item, uint32_t(from), VJournalRecord::OpKind::Remove, false, wasSelected});
    current->Track(list, item, -1);
}

void VChangeJournal::Touch(VDrawable* item) {
    if (!recording || !item) return;
    auto [it, fresh] = current->touched.try_emplace(item, current->values.size());
    if (!fresh) return;
    uint32_t before = uint32_t(current->bytes.size());
    VValueWriter out(current->bytes);
    item->SaveValues(out);
    current->values.push_back({item, nullptr, before, 0});
}

void VChangeJournal::Touch(VValueHolder* holder) {
    if (!recording || !holder) return;
    auto [it, fresh] = current->touched.try_emplace(holder, current->values.size());
    if (!fresh) return;
    uint32_t before = uint32_t(current->bytes.size());
    VValueWriter out(current->bytes);
    holder->SaveValues(out);
    current->values.push_back({nullptr, holder, before, 0});
}

bool VChangeJournal::HasChanges() const {
    return !current->IsEmpty();
}

bool VChangeJournal::Holds(const VDrawable* element) const {
    auto it = current->owned.find(const_cast<VDrawable*>(element));
    if (it == current->owned.end()) return false;
    bool inNow = (it->second.firstAdded ? 0 : 1) + it->second.net > 0;
    return !inNow;
}

std::unique_ptr<VJournalRecord> VChangeJournal::Cut() {
    if (current->IsEmpty()) return nullptr;
    current->SaveAfter();
    std::unique_ptr<VJournalRecord> record = std::move(current);
    current = std::make_unique<VJournalRecord>();
    return record;
}

void VChangeJournal::Revert() {
    if (current->IsEmpty()) return;
    std::unique_ptr<VJournalRecord> record = std::move(current);
    current = std::make_unique<VJournalRecord>();
    record->Undo(*this);
    record->Discard(*this, false);
}

void VChangeJournal::Forget() {
    current->Discard(*this, true);
    current = std::make_unique<VJournalRecord>();
}

VJournalRecord::VJournalRecord() = default;
VJournalRecord::~VJournalRecord() = default;

void VJournalRecord::Track(VObList& list, VDrawable* item, int delta) {
    if (!list.IsOwning()) return;
    auto [it, fresh] = owned.try_emplace(item, Membership{delta > 0, 0});
    it->second.net += delta;
}

void VJournalRecord::SaveAfter() {
    for (Value& value : values) {
        value.after = uint32_t(bytes.size());
        VValueWriter out(bytes);
        if (value.item)
            value.item->SaveValues(out);
        else
            value.holder->SaveValues(out);
    }
    touched.clear();
}

namespace {
std::list<VDrawable*>::iterator At(std::list<VDrawable*>& items, size_t index) {
    auto it = items.begin();
    std::advance(it, std::min(index, items.size()));
    return it;
}
} // namespace

void VJournalRecord::Undo(VChangeJournal& journal) {
    VSuspend quiet(journal.recording);
    for (auto op = ops.rbegin(); op != ops.rend(); ++op) {
        std::list<VDrawable*>& items = op->list->items;
        switch (op->kind) {
        case OpKind::Select:
        case OpKind::Deselect: {
            bool flag = op->kind == OpKind::Select;
            op->item->selected = flag ? 0 : 1;
            op->list->selectedCount += flag ? -1 : 1;
            if (op->moved) {
                // The item sits at the head (selected) or the tail (deselected);
                // it goes back before the member that followed it.
                auto node = flag ? items.begin() : std::prev(items.end());
                items.splice(At(items, flag ? op->from + 1 : op->from), items, node);
            }
            break;
        }
        case OpKind::MoveToHead:
            items.splice(At(items, op->from + 1), items, items.begin());
            break;
        case OpKind::AddHead:
            items.pop_front();
            break;
        case OpKind::AddTail:
            items.pop_back();
            break;
        case OpKind::Remove:
            items.insert(At(items, op->from), op->item);
            if (op->wasSelected) ++op->list->selectedCount;
            break;
        }
    }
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
    for (const Op& op : ops) {
        std::list<VDrawable*>& items = op.list->items;
        switch (op.kind) {
        case OpKind::Select:
        case OpKind::Deselect: {
            bool flag = op.kind == OpKind::Select;
            op.item->selected = flag ? 1 : 0;
            op.list->selectedCount += flag ? 1 : -1;
            if (op.moved) {
                auto node = At(items, op.from);
                items.splice(flag ? items.begin() : items.end(), items, node);
            }
            break;
        }
        case OpKind::MoveToHead:
            items.splice(items.begin(), items, At(items, op.from));
            break;
        case OpKind::AddHead:
            items.push_front(op.item);
            break;
        case OpKind::AddTail:
            items.push_back(op.item);
            break;
        case OpKind::Remove:
            items.erase(At(items, op.from));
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
    return sizeof(*this) + ops.capacity() * sizeof(Op) + values.capacity() * sizeof(Value) +
           bytes.capacity() + owned.size() * (sizeof(void*) * 2 + sizeof(Membership) + 16);
}
