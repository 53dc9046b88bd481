// Workspace edits and their undo steps: cutting the journal into steps, undoing and redoing
// them, and the workspace's own undo records.
#include "model/WorkspaceEdit.h"

#include "model/Drawable.h"
#include "model/ValueRecord.h"
#include "model/WorkspaceDoc.h"

/// One step of a workspace's history: the journal records of its changes (one,
/// or more when later changes joined it) with its label and the pending polygon
/// before and after.
class VWorkspaceStep : public VUndoStep {
public:
    VWorkspaceStep(CVeltraxDoc& doc, std::unique_ptr<VJournalRecord> record, std::string label)
        : doc(doc), label(std::move(label)), pendingBefore(doc.pendingAtCut),
          ownerBefore(doc.pendingOwnerAtCut), pendingAfter(doc.pendingPolygon),
          ownerAfter(doc.pendingOwner) {
        records.push_back(std::move(record));
    }

    void Undo() override {
        for (auto record = records.rbegin(); record != records.rend(); ++record)
            (*record)->Undo(doc.journal);
        doc.SetPendingPolygon(pendingBefore, ownerBefore);
    }
    void Redo() override {
        for (auto& record : records)
            record->Redo(doc.journal);
        doc.SetPendingPolygon(pendingAfter, ownerAfter);
    }
    size_t MemoryBytes() const override {
        size_t bytes = sizeof(*this) + label.capacity();
        for (const auto& record : records)
            bytes += record->MemoryBytes();
        return bytes;
    }
    void Discard(bool applied) override {
        for (auto& record : records)
            record->Discard(doc.journal, applied);
    }
    std::string Label() const override { return label; }
    bool Absorb(VUndoStep& later) override {
        auto* next = dynamic_cast<VWorkspaceStep*>(&later);
        if (!next || &next->doc != &doc) return false;
        for (auto& record : next->records)
            records.push_back(std::move(record));
        next->records.clear();
        pendingAfter = next->pendingAfter;
        ownerAfter = next->ownerAfter;
        return true;
    }

private:
    CVeltraxDoc& doc;
    std::vector<std::unique_ptr<VJournalRecord>> records;
    std::string label;
    VPolygon* pendingBefore;
    VRoot* ownerBefore;
    VPolygon* pendingAfter;
    VRoot* ownerAfter;
};

VWorkspaceEdit::VWorkspaceEdit(CVeltraxDoc& doc, std::string label)
    : doc(&doc), label(std::move(label)) {
    ++doc.editDepth;
}

VWorkspaceEdit::VWorkspaceEdit(VWorkspaceEdit&& other) noexcept
    : doc(other.doc), label(std::move(other.label)) {
    other.doc = nullptr;
}

VWorkspaceEdit::~VWorkspaceEdit() {
    Commit();
}

void VWorkspaceEdit::Touch(VDrawable* item) {
    if (doc) doc->journal.Touch(item);
}

void VWorkspaceEdit::TouchWorkspace() {
    if (doc) doc->journal.Touch(static_cast<VValueHolder*>(doc));
}

void VWorkspaceEdit::Commit() {
    if (!doc) return;
    CVeltraxDoc* d = doc;
    doc = nullptr;
    if (--d->editDepth == 0 && !d->openEdit) d->CommitEdit(label);
}

VWorkspaceEdit CVeltraxDoc::BeginEdit(std::string label) {
    return VWorkspaceEdit(*this, std::move(label));
}

void CVeltraxDoc::OpenEdit(const std::string& label) {
    if (openEdit) return;
    openEdit = true;
    openLabel = label;
}

void CVeltraxDoc::CommitOpenEdit() {
    if (!openEdit) return;
    openEdit = false;
    if (editDepth == 0) CommitEdit(openLabel);
}

void CVeltraxDoc::CommitJoining(VWorkspaceEdit& edit, uint64_t state) {
    // Only the outermost edit decides what its step joins.
    if (editDepth == 1 && !openEdit) joinAfter = state;
    edit.Commit();
    joinAfter.reset();
}

void CVeltraxDoc::CommitEdit(const std::string& label) {
    std::unique_ptr<VJournalRecord> record = journal.Cut();
    if (record) {
        auto step = std::make_unique<VWorkspaceStep>(*this, std::move(record), label);
        DropSelectionsAfterNewest(); // the new step ends what could be redone
        if (joinAfter && History().StateId() > *joinAfter)
            RecordJoinedStep(std::move(step));
        else
            RecordStep(std::move(step));
    }
    pendingAtCut = pendingPolygon;
    pendingOwnerAtCut = pendingOwner;
}

void CVeltraxDoc::DestroyElement(VDrawable* element) {
    if (!element) return;
    if (journal.Holds(element)) {
        element->ForgetDrawModes(); // kept for undo; it was erased from the views
        return;
    }
    // The element's own lists may still name the journal: detach them first.
    element->AttachJournal(nullptr);
    delete element;
}

std::string CVeltraxDoc::PendingLabel() const {
    if (openEdit) return openLabel;
    switch (editState.editMode) {
    case 2:
        return "Scale";
    case 3:
        return "Rotate";
    case 4:
        return "Move";
    default:
        return "Edit";
    }
}

bool CVeltraxDoc::Undo() {
    // Changes not yet made a step (a transform mode's drags before the mode
    // changes) become one now, so that Redo can bring them back.
    if (editDepth == 0) {
        std::string label = PendingLabel();
        openEdit = false;
        CommitEdit(label);
    }
    // What is left changed only selections: they are put back too, and kept
    // while the undone step is the newest, for Redo to bring them back.
    std::unique_ptr<VJournalRecord> selections = journal.Suspend();
    if (History().CanRedo() || !History().CanUndo()) {
        if (selections) selections->Discard(journal, false);
    } else {
        selectionsAfterNewest = std::move(selections);
    }
    SetPendingPolygon(pendingAtCut, pendingOwnerAtCut);
    bool done = VDocument::Undo();
    pendingAtCut = pendingPolygon;
    pendingOwnerAtCut = pendingOwner;
    return done;
}

bool CVeltraxDoc::Redo() {
    if (!CanRedo()) return false;
    openEdit = false;
    journal.Revert(); // selections since the undo
    SetPendingPolygon(pendingAtCut, pendingOwnerAtCut);
    bool done = VDocument::Redo();
    pendingAtCut = pendingPolygon;
    pendingOwnerAtCut = pendingOwner;
    // Back at the newest step: the selections made after it come back too.
    if (done && !History().CanRedo()) journal.Resume(std::move(selectionsAfterNewest));
    return done;
}

void CVeltraxDoc::DropSelectionsAfterNewest() {
    if (selectionsAfterNewest) selectionsAfterNewest->Discard(journal, false);
    selectionsAfterNewest.reset();
}

bool CVeltraxDoc::CanUndo() const {
    return History().CanUndo() || journal.HasContentChanges();
}

bool CVeltraxDoc::CanRedo() const {
    // A change not yet made a step will end the redo steps when it becomes one.
    return History().CanRedo() && !journal.HasContentChanges();
}

std::string CVeltraxDoc::UndoLabel() const {
    if (journal.HasContentChanges()) return PendingLabel();
    return History().UndoLabel();
}

std::string CVeltraxDoc::RedoLabel() const {
    return CanRedo() ? History().RedoLabel() : std::string();
}

void CVeltraxDoc::ForgetHistory() {
    DropSelectionsAfterNewest();
    History().Clear();
    journal.Forget();
    openEdit = false;
    editDepth = 0;
}

void CVeltraxDoc::SaveValues(VValueWriter& out) const {
    out.PutString(name);
    out.PutString(description);
    out.PutString(renderSettings.GetFileName());
    out.PutString(environment.GetFileName());
}

void CVeltraxDoc::RestoreValues(VValueReader& in) {
    name = in.GetString();
    description = in.GetString();
    renderSettings.SetFileName(in.GetString());
    environment.SetFileName(in.GetString());
}
