// VWorkspaceEdit: the one way every command changes a workspace, so that each change
// becomes one undoable step (and autosave and the clipboard see the same path).
#pragma once

#include <string>

class CVeltraxDoc;
class VDrawable;

/// An edit of a workspace in progress: made by CVeltraxDoc::BeginEdit, it
/// becomes one undo step (with its label, "Move", "Add Point") when it is
/// committed or destroyed. Edits nest: an edit begun inside another joins it.
///
/// Between BeginEdit and the commit a command may change anything in the
/// workspace through the model's operations: list changes (adding, removing,
/// selecting, reordering) are recorded by the lists themselves, and the form,
/// camera and light transforms (MoveAt, RotateAt, ScaleAt and their Drag and
/// Done forms) report the items they change. A command that sets an item's
/// values directly (a name, a material, a position) calls Touch(item) first.
/// Elements it removes from the workspace are kept by the edit: it never
/// deletes them itself (CVeltraxDoc::DestroyElement is the safe way).
class VWorkspaceEdit {
public:
    VWorkspaceEdit(CVeltraxDoc& doc, std::string label);
    ~VWorkspaceEdit();
    VWorkspaceEdit(VWorkspaceEdit&& other) noexcept;
    VWorkspaceEdit(const VWorkspaceEdit&) = delete;
    VWorkspaceEdit& operator=(const VWorkspaceEdit&) = delete;
    VWorkspaceEdit& operator=(VWorkspaceEdit&&) = delete;

    /// The item is about to get new values (not through a transform operation).
    void Touch(VDrawable* item);
    /// The workspace's own values (name, description, links) are about to change.
    void TouchWorkspace();
    /// Ends the edit now (the destructor does it otherwise).
    void Commit();

private:
    CVeltraxDoc* doc;
    std::string label;
};
