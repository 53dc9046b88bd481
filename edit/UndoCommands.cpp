// Undo and Redo commands of a workspace.
#include "edit/UndoCommands.h"

#include "edit/LevelsAndModes.h"
#include "framework/CommandTable.h"
#include "framework/CommandTarget.h"
#include "framework/Shell.h"
#include "framework/UndoHistory.h"
#include "model/Drawable.h"
#include "model/WorkspaceDoc.h"

namespace {
/// After a step was undone or redone: markers and polygons are wherever the
/// step left them, so every view is painted again.
void Refresh(VLevelContext& context, const std::string& status) {
    CVeltraxDoc& doc = context.doc;
    // A restored pending polygon whose form is gone cannot be finished.
    if (doc.GetPendingPolygon() && !doc.Roots().Contains(doc.GetPendingOwner()))
        doc.SetPendingPolygon(nullptr);
    context.host.InvalidateAllViews();
    context.host.RebuildRootList();
    context.shell.SetStatusText(status);
}

std::string MenuText(VCommandId id, const std::string& label) {
    const VCommandInfo* info = FindCommand(id);
    return info ? MenuLabel(*info, UndoMenuText(info->text, label)) : std::string();
}
} // namespace

void UndoEdit(VLevelContext& context) {
    CVeltraxDoc& doc = context.doc;
    const std::string label = doc.UndoLabel();
    // A transform mode's drags not yet committed are undone as they are; the
    // mode stays, so later drags start from the restored values.
    if (doc.Undo()) Refresh(context, UndoMenuText("Undo", label));
}

void RedoEdit(VLevelContext& context) {
    CVeltraxDoc& doc = context.doc;
    const std::string label = doc.RedoLabel();
    if (doc.Redo()) Refresh(context, UndoMenuText("Redo", label));
}

void UpdateUndo(CVeltraxDoc& doc, VCmdUI& ui) {
    const bool can = doc.CanUndo();
    ui.Enable(can);
    ui.SetText(MenuText(VCommandId::EditUndo, can ? doc.UndoLabel() : ""));
}

void UpdateRedo(CVeltraxDoc& doc, VCmdUI& ui) {
    const bool can = doc.CanRedo();
    ui.Enable(can);
    ui.SetText(MenuText(VCommandId::EditRedo, can ? doc.RedoLabel() : ""));
}
