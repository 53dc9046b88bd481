// Clones and masters: refreshing clones, the master check before deletion, unique form files.
#include "edit/Clones.h"

#include "edit/EditContext.h"
#include "framework/Shell.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"

#include <algorithm>
#include <unordered_set>

// Keeps masters and clones in step: a clone points to its master, the master only counts its
// clones, and both sides have to change together. The clones themselves are found by walking the
// workspace's roots, so a form must be among the roots to be refreshed or deleted with its master.
// A similar walk collects the other forms that are not clones, which serve as possible masters and
// as the owners of form files whose names may clash.
std::vector<VObject*> ClonesOf(CVeltraxDoc& doc, const VObject* master) {
    std::vector<VObject*> out;
    if (!master) return out;
    for (VDrawable* root : doc.Roots())
        if (root->IsKindOf(VObject::classInfo) &&
            static_cast<VObject*>(root)->GetMaster() == master)
            out.push_back(static_cast<VObject*>(root));
    return out;
}

void RefreshClonesOf(VEditContext& ctx, VObject* master, bool draw) {
    VWaitCursor wait(ctx.shell);
    for (VObject* clone : ClonesOf(ctx.doc, master)) {
        ctx.shell.SetStatusText("Updating Clones");
        if (draw) ctx.views.Update(edithint::kErase, clone);
        // Touched before the refresh overwrites the clone's content.
        ctx.doc.Journal().Touch(clone);
        clone->RefreshFromMaster();
        if (draw) ctx.views.Update(edithint::kDraw, clone);
    }
}

bool UpdateClones(VEditContext& ctx) {
    VWorkspaceEdit edit = ctx.doc.BeginEdit("Update Clones");
    std::vector<VObject*> masters;
    for (VDrawable* root : ctx.doc.Roots())
        if (root->IsKindOf(VObject::classInfo) && static_cast<VObject*>(root)->IsMaster())
            masters.push_back(static_cast<VObject*>(root));
    // Drawing is left out for the single clones because all views are invalidated once at the end.
    for (VObject* master : masters)
        RefreshClonesOf(ctx, master, false);
    if (!masters.empty()) ctx.views.InvalidateAll();
    return !masters.empty();
}

namespace {
// The file check, the master candidates and the unique naming share this list, so they agree on
// which forms own a file.
std::vector<VObject*> OtherFilingForms(CVeltraxDoc& doc, const VObject& form) {
    std::vector<VObject*> out;
    for (VDrawable* root : doc.Roots())
        if (root != &form && root->IsKindOf(VObject::classInfo) &&
            !static_cast<VObject*>(root)->IsClone())
            out.push_back(static_cast<VObject*>(root));
    return out;
}
} // namespace

bool SharesFileWithOtherForm(CVeltraxDoc& doc, const VObject& form) {
    const std::string key = FormFileKey(form, doc.App());
    for (VObject* other : OtherFilingForms(doc, form))
        if (FormFileKey(*other, doc.App()) == key) return true;
    return false;
}

std::vector<VObject*> MasterCandidates(CVeltraxDoc& doc, const VObject& form) {
    return OtherFilingForms(doc, form);
}

bool SetFormMaster(CVeltraxDoc& doc, VObject& form, VObject* newMaster) {
    VObject* old = form.GetMaster();
    // Refuses a form as its own master. Null is allowed and detaches the form, unless it has no
    // master already.
    if (newMaster == old || newMaster == &form) return false;
    VChangeJournal& journal = doc.Journal();
    journal.Touch(&form);
    journal.Touch(old);
    journal.Touch(newMaster);
    // Moving a form from a master with 3 clones to one with none leaves counts of 2 and 1.
    if (old) old->RemoveClone();
    form.SetMaster(newMaster);
    if (newMaster) {
        newMaster->AddClone();
        form.RefreshFromMaster();
    }
    return true;
}

bool CheckDeleteForm(VEditContext& ctx, VObject& form, VMasterAnswers& asked) {
    ctx.doc.Journal().Touch(&form);
    ctx.doc.Journal().Touch(form.GetMaster());
    // Leaving the master first keeps its count right once this form is gone.
    if (form.IsClone()) {
        form.GetMaster()->RemoveClone();
        form.SetMaster(nullptr);
    }
    if (!form.IsMaster()) return true;
    // Answers are kept by form address, so a form that comes up again within the command is not
    // asked about twice.
    auto known = std::find_if(asked.answers.begin(), asked.answers.end(),
                              [&](const auto& a) { return a.first == &form; });
    bool yes;
    if (known != asked.answers.end()) {
        yes = known->second;
    } else {
        yes = ctx.shell.MessageBox(kMasterDeleteQuestion, VMessageButtons::YesNo,
                                   VMessageIcon::Question) == VMessageAnswer::Yes;
        asked.answers.emplace_back(&form, yes);
    }
    if (!yes) return false;
    // The loop runs over a separate list, so removing roots does not disturb it. Each clone is
    // erased from the views while it still exists and leaves the root list before it is destroyed.
    for (VObject* clone : ClonesOf(ctx.doc, &form)) {
        ctx.views.Update(edithint::kErase, clone);
        ctx.views.Update(edithint::kEraseHandle, clone);
        ctx.doc.Roots().Remove(clone);
        ctx.doc.DestroyElement(clone);
    }
    // Clears the count in one step, as the loop does not call RemoveClone for each clone.
    form.ClearClones();
    return true;
}

void MakePastedFileUnique(VEditContext& ctx, VObject& form) {
    ctx.doc.Journal().Touch(&form);
    std::unordered_set<std::string> keys;
    for (VObject* other : OtherFilingForms(ctx.doc, form))
        keys.insert(FormFileKey(*other, ctx.doc.App()));
    // The test comes before the first renaming, so a form whose file is already unique keeps its
    // name. With k from 0 to 9999, 10000 names are tried, and the last one is still tested before
    // the message appears.
    for (int k = 0; keys.count(FormFileKey(form, ctx.doc.App())); ++k) {
        if (k > 9999) {
            ctx.shell.MessageBox("Unable to generate unique name", VMessageButtons::Ok,
                                 VMessageIcon::Exclamation);
            return;
        }
        form.MakeCloneFileName(k);
    }
}
