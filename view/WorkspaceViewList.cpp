// The live views of one workspace.
#include "view/WorkspaceViewList.h"

#include "framework/Shell.h"
#include "model/BoundingBox.h"
#include "model/ViewTran.h"
#include "model/WorkspaceDoc.h"
#include "view/CenterOnSelection.h"
#include "view/WorkspaceView.h"

#include <algorithm>

// Keeps a registry of a workspace's live views and fans hints, repaints and centring out to them.
// The list hangs itself on the document, where ViewListOf finds it again, so code holding only the
// document can reach the views. A hint batch brackets many updates by opening a batch on each view
// and later closing it on those still listed.
VWorkspaceViewList::VWorkspaceViewList(CVeltraxDoc& doc) : doc(doc) {
    doc.SetViewList(this);
}

VWorkspaceViewList::~VWorkspaceViewList() {
    // Another list may have registered with the document since; its registration is left alone.
    if (doc.GetViewList() == this) doc.SetViewList(nullptr);
}

void VWorkspaceViewList::Add(CVeltraxView* view) {
    // Adding a view twice keeps one entry, so no view gets a hint twice.
    if (std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
}

void VWorkspaceViewList::Remove(CVeltraxView* view) {
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

void VWorkspaceViewList::UpdateAllViews(CVeltraxView* sender, uint32_t hint, VDrawable* object) {
    // The loop walks the live vector, so OnUpdate must not make a view join or leave the list.
    for (CVeltraxView* view : views)
        if (view != sender) view->OnUpdate(hint, object);
}

void VWorkspaceViewList::InvalidateAll() {
    for (CVeltraxView* view : views)
        view->Host().Invalidate();
}

void VWorkspaceViewList::InvalidateCameraViews(const VCamera* camera) {
    for (CVeltraxView* view : views) {
        const VViewTran& tran = view->Tran();
        if (tran.IsCameraView() && tran.GetCamera() == camera) view->Host().Invalidate();
    }
}

void VWorkspaceViewList::RedrawAll(VShell& shell) {
    shell.SetStatusText("Redrawing all views");
    InvalidateAll();
}

void VWorkspaceViewList::CenterAll(bool zoom, VShell& shell) {
    const bool done = CenterOnSelection(doc, views, zoom);
    shell.SetStatusText(CenterStatusText(zoom, true, done));
}

void VWorkspaceViewList::RecordPlacements() {
    for (CVeltraxView* view : views)
        view->RecordPlacement();
}

VHintBatch::VHintBatch(CVeltraxDoc& doc) : doc(doc) {
    // A copy, because windows can close during the batch; without a list it stays empty and both
    // ends do nothing.
    if (VWorkspaceViewList* list = ViewListOf(doc)) views = list->Views();
    for (CVeltraxView* view : views)
        view->BeginHintBatch();
}

VHintBatch::~VHintBatch() {
    // A window closed meanwhile (a message box ran its own event loop) has left
    // the list: only the views still in it are ended.
    VWorkspaceViewList* list = ViewListOf(doc);
    if (!list) return;
    // Pointers are compared before use, since a closed view's pointer dangles. Views that joined
    // later are not in the copy and never began a batch.
    for (CVeltraxView* view : views)
        if (std::find(list->Views().begin(), list->Views().end(), view) != list->Views().end())
            view->EndHintBatch();
}

VWorkspaceViewList* ViewListOf(CVeltraxDoc& doc) {
    return dynamic_cast<VWorkspaceViewList*>(doc.GetViewList());
}

void UpdateAllViews(CVeltraxDoc& doc, uint32_t hint, VDrawable* object) {
    doc.UpdateAllViews(hint, object);
}

bool CenterOnSelection(CVeltraxDoc& doc, const std::vector<CVeltraxView*>& views, bool zoom) {
    VBoundingBox box;
    GatherSelectionBox(doc.Roots(), doc.EditState().level, box);
    if (!CanCenterOnBox(box, zoom)) return false;
    for (CVeltraxView* view : views) {
        // A view that cannot be centred is skipped without a repaint, yet the result is still
        // true: it reports that the selection was usable.
        if (!CenterViewOnBox(view->Tran(), box, zoom)) continue;
        view->Host().Invalidate();
        // The scroll bars are set from the projection, so they follow once the centring has
        // changed it.
        view->SyncScrollBars();
    }
    return true;
}
