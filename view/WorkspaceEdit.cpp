// The mouse's edit steps, on the workspace's history.
#include "view/WorkspaceEdit.h"

#include "model/WorkspaceDoc.h"

// The constructor begins a step and either Commit or the destructor ends it; the open flag keeps
// the two from ending it twice.
void BeginWorkspaceEdit(CVeltraxDoc&, const std::string&) {}

void EndWorkspaceEdit(CVeltraxDoc&) {}

VWorkspaceEdit::VWorkspaceEdit(CVeltraxDoc& doc, const std::string& label) : doc(doc) {
    BeginWorkspaceEdit(doc, label);
}

VWorkspaceEdit::~VWorkspaceEdit() {
    if (open) EndWorkspaceEdit(doc);
}

void VWorkspaceEdit::Commit() {
    if (!open) return;
    open = false;
    EndWorkspaceEdit(doc);
}
