// VWorkspaceEditViews: what the editing commands ask of the live views of one workspace.
#include "view/EditViews.h"

#include "model/ViewRecord.h"
#include "model/WorkspaceDoc.h"
#include "view/WorkspaceView.h"
#include "view/WorkspaceViewList.h"

void VWorkspaceEditViews::Update(uint32_t hint, VDrawable* object) {
    views.UpdateAllViews(nullptr, hint, object);
}

void VWorkspaceEditViews::InvalidateAll() {
    views.InvalidateAll();
}

void VWorkspaceEditViews::ForgetCamera(VCamera* camera) {
    // Every record, also those of views without a window, must let go of the camera.
    for (auto& record : views.GetDocument().Views())
        if (record->viewTran.GetCamera() == camera) {
            record->viewTran.SetCamera(nullptr);
            for (CVeltraxView* view : views.Views())
                if (&view->Record() == record.get() && view->Tran().IsCameraView())
                    view->Host().Invalidate();
        }
}
