// Selection commands of a workspace: Select All and Select All Components, with their
// menu states.
#pragma once

#include "edit/LevelContext.h"

class VCmdUI;

/// Select All: Select mode, then every element in scope selected (markers
/// drawn); "Selected all" when a root after the first one that gained
/// selections gained some too; the root list window kept in step.
void SelectAll(VLevelContext& context);
/// Select All Components: Select mode, then every point of each selected
/// polygon selected (Polygon level); "Selected all componet sub-parts of the selection".
void SelectAllComponents(VLevelContext& context);

/// Enabled when some element in scope is not selected.
void UpdateSelectAll(CVeltraxDoc& doc, VCmdUI& ui);
/// Enabled when some selected element in scope is a polygon.
void UpdateSelectAllComponents(CVeltraxDoc& doc, VCmdUI& ui);
