// How the mouse opens and closes the undoable steps of its edits of a workspace.
#pragma once

#include <string>

class CVeltraxDoc;

/// Opens a step of the workspace's history before the first change of an edit
/// that spans several mouse events (a drag); EndWorkspaceEdit closes it.
void BeginWorkspaceEdit(CVeltraxDoc& doc, const std::string& label);
/// Closes the step BeginWorkspaceEdit opened, making it one undoable step.
void EndWorkspaceEdit(CVeltraxDoc& doc);

/// One undoable step for an edit made within one event: opened by the
/// constructor, closed by Commit; a step never committed is closed empty.
class VWorkspaceEdit {
public:
    VWorkspaceEdit(CVeltraxDoc& doc, const std::string& label);
    ~VWorkspaceEdit();
    VWorkspaceEdit(const VWorkspaceEdit&) = delete;
    VWorkspaceEdit& operator=(const VWorkspaceEdit&) = delete;
    void Commit();

private:
    CVeltraxDoc& doc;
    bool open = true;
};
