// Delete and Join: removing the selection at the editing level, and merging coincident points.
#include "edit/DeleteJoin.h"

#include "edit/Clones.h"
#include "edit/EditContext.h"
#include "framework/Shell.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <vector>

namespace {

/// Forgets the pending polygon when it is among what is about to be destroyed.
void ForgetPendingPolygon(CVeltraxDoc& doc, VDrawable* destroyed) {
    // The document keeps a bare pointer to the pending polygon, which would dangle once the
    // polygon is destroyed. It can go in three ways: as the element itself, inside a destroyed
    // layer, or inside one of the layers of a destroyed object. This must run while the element
    // still exists, because its lists are searched.
    VPolygon* pending = doc.GetPendingPolygon();
    if (!pending) return;
    bool gone = destroyed == pending;
    if (!gone && destroyed->IsKindOf(VLayer::classInfo))
        gone = static_cast<VLayer*>(destroyed)->Polygons().Contains(pending);
    if (!gone && destroyed->IsKindOf(VObject::classInfo))
        for (VDrawable* layer : static_cast<VObject*>(destroyed)->Layers())
            gone = gone || static_cast<VLayer*>(layer)->Polygons().Contains(pending);
    if (gone) doc.SetPendingPolygon(nullptr);
}

/// Deletes the first selected root that may go; false when none is left to delete.
bool DeleteOneRoot(VEditContext& ctx, VMasterAnswers& answers) {
    // Returns right after one removal, because roots.Remove changes the list being walked; the
    // caller starts a new pass from the head. A form that CheckDeleteForm refuses stays selected
    // and is met again on the next pass, which is why the answers are handed in from outside.
    VObList& roots = ctx.doc.Roots();
    for (VDrawable* d : roots) {
        if (!d->IsSelected()) continue;
        VRoot* root = static_cast<VRoot*>(d);
        if (root->IsKindOf(VObject::classInfo) &&
            !CheckDeleteForm(ctx, *static_cast<VObject*>(root), answers))
            continue;
        // The erase hints go out while the root is still intact and in the list.
        ctx.views.Update(edithint::kErase, root);
        ctx.views.Update(edithint::kEraseHandle, root);
        if (root->IsKindOf(VCamera::classInfo)) ctx.views.ForgetCamera(static_cast<VCamera*>(root));
        ForgetPendingPolygon(ctx.doc, root);
        // The root leaves both lists before it is destroyed, so that neither keeps a pointer to
        // it.
        roots.Remove(root);
        ctx.doc.RenderLights().Remove(root);
        ctx.doc.DestroyElement(root);
        return true;
    }
    return false;
}

} // namespace

bool HasSelectedElement(CVeltraxDoc& doc) {
    const int level = doc.EditState().level;
    for (VDrawable* d : doc.Roots()) {
        // Below the root level, unselected roots are out of scope; at level 0 every root is asked
        // for its list.
        if (level != 0 && !d->IsSelected()) continue;
        VObList* list = static_cast<VRoot*>(d)->GetLevelList(level);
        if (list && list->GetSelectedCount() > 0) return true;
    }
    return false;
}

bool CanJoin(CVeltraxDoc& doc) {
    const int level = doc.EditState().level;
    for (VDrawable* d : doc.Roots())
        if (d->IsSelected() && static_cast<VRoot*>(d)->CanJoin(level)) return true;
    return false;
}

bool DeleteCommand(VEditContext& ctx) {
    // Comes before BeginEdit, so that a pending transform is committed before the Delete edit
    // begins.
    ctx.EnterSelectMode();
    VWorkspaceEdit edit = ctx.doc.BeginEdit("Delete");
    const int level = ctx.doc.EditState().level;
    bool deleted = false;
    if (level == 0) {
        // Lives across all passes, so that an answer given in one pass still holds in the next.
        VMasterAnswers answers;
        // Each pass deletes one root; the loop ends when a pass finds nothing it may delete.
        while (DeleteOneRoot(ctx, answers))
            deleted = true;
    } else {
        for (VDrawable* d : ctx.doc.Roots()) {
            if (!d->IsSelected()) continue;
            VObList detached;
            static_cast<VRoot*>(d)->DetachSelected(level, detached);
            // Two passes over the detached elements: the views are told to erase all of them
            // before the first one is destroyed.
            for (VDrawable* element : detached) {
                ctx.views.Update(edithint::kErase, element);
                ctx.views.Update(edithint::kEraseHandle, element);
            }
            for (VDrawable* element : detached) {
                ForgetPendingPolygon(ctx.doc, element);
                ctx.doc.DestroyElement(element);
                deleted = true;
            }
        }
    }
    ctx.shell.SetStatusText("Deleted selection");
    if (deleted) ctx.doc.SetModifiedFlag();
    return deleted;
}

bool JoinCommand(VEditContext& ctx) {
    VWorkspaceEdit edit = ctx.doc.BeginEdit("Join");
    bool merged = false;
    for (VDrawable* d : ctx.doc.Roots()) {
        if (!d->IsSelected()) continue;
        if (!d->IsKindOf(VObject::classInfo)) {
            static_cast<VRoot*>(d)->Join();
            continue;
        }
        // JoinPoints hands back the points it merged away, and destroying them is left to this
        // command. Roots that are not forms run their own Join and report no points.
        std::vector<VDrawable*> removed;
        static_cast<VObject*>(d)->JoinPoints(removed);
        for (VDrawable* point : removed)
            ctx.doc.DestroyElement(point);
        merged = merged || !removed.empty();
    }
    ctx.shell.SetStatusText("Points joined.");
    // A join that found no coincident points leaves the modified flag alone.
    if (merged) ctx.doc.SetModifiedFlag();
    return merged;
}
