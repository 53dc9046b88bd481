// VWorkspaceEditViews: what the editing commands ask of the live views of one workspace.
#pragma once

#include "edit/EditContext.h"

class VWorkspaceViewList;

/// Hints, repaints and forgotten cameras go to every view of the workspace.
class VWorkspaceEditViews : public VEditViews {
public:
    explicit VWorkspaceEditViews(VWorkspaceViewList& views) : views(views) {}
    void Update(uint32_t hint, VDrawable* object) override;
    void InvalidateAll() override;
    /// Views looking through the camera take their own; Camera views among them repaint.
    void ForgetCamera(VCamera* camera) override;

private:
    VWorkspaceViewList& views;
};
