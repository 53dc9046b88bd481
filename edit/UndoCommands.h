// Undo and Redo of a workspace: the commands, their menu texts and what follows them
// (views redrawn, the root list window in step, the status text).
#pragma once

#include "edit/LevelContext.h"

class VCmdUI;

/// Undoes the newest step: the views are painted again, the root list window
/// takes the restored roots and selection, and the status text says what was
/// undone ("Undo Move"). The modified marker follows the saved state.
void UndoEdit(VLevelContext& context);
/// Redoes the step undone last, in the same way ("Redo Add Point").
void RedoEdit(VLevelContext& context);
/// "&Undo Move", greyed as "&Undo" when there is nothing to undo.
void UpdateUndo(CVeltraxDoc& doc, VCmdUI& ui);
/// "&Redo Add Point", greyed as "&Redo" when there is nothing to redo.
void UpdateRedo(CVeltraxDoc& doc, VCmdUI& ui);
