// VWorkspaceEditViews: what the editing commands ask of the live views of one workspace.
#pragma once

#include "edit/EditContext.h"

class CVeltraxDoc;

/// Hints, repaints and forgotten cameras go to every view of the workspace (nothing
/// while it has no windows).
class VWorkspaceEditViews : public VEditViews {
public:
    explicit VWorkspaceEditViews(CVeltraxDoc& doc) : doc(doc) {}
    void Update(uint32_t hint, VDrawable* object) override;
    void InvalidateAll() override;
    /// Views looking through the camera take their own; Camera views among them repaint.
    void ForgetCamera(VCamera* camera) override;

private:
    CVeltraxDoc& doc;
};
