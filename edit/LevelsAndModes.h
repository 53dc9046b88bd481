// Changing the editing level and the edit mode of a workspace, with the commits, markers,
// status texts and menu states that go with them.
#pragma once

#include "edit/LevelContext.h"

#include <string>
#include <vector>

class VCmdUI;
class VDrawable;
class VObList;
class VRoot;

/// One root of a level-wide action with its list for the level.
struct VScopeEntry {
    VRoot* root;
    VObList* list;
};

/// The roots a level-wide action works on, in root-list order, with their
/// lists: every root at the Root level, the selected ones below it.
std::vector<VScopeEntry> EditScope(CVeltraxDoc& doc);
/// The first selected root in root-list order, or null.
VRoot* FirstSelectedRoot(CVeltraxDoc& doc);

/// Changes the editing level. The same level again only marks the workspace
/// modified (nothing at all when `onlyWhenDifferent`). Otherwise: Select mode,
/// clones of a master refreshed on the way to Root, the lists left reduced to
/// their first selection, the markers of the new level, "Changed to ... level".
void ChangeLevel(VLevelContext& context, int level, bool onlyWhenDifferent = false);
/// Changes the edit mode; leaving a transform mode commits what it did, as
/// part of the undo step of the mode's last drag (a step of its own, named
/// after the mode, when there was none). Nothing happens for the current mode.
void ChangeMode(VLevelContext& context, int mode);

/// Menu state of a level command: ticked at that level; enabled for Root, and
/// for the others when the first selected root can be edited there.
void UpdateLevelCommand(CVeltraxDoc& doc, int level, VCmdUI& ui);
/// Menu state of a mode command: ticked in that mode; Select always enabled,
/// the others when some selected element in scope can be scaled, rotated or moved.
void UpdateModeCommand(CVeltraxDoc& doc, int mode, VCmdUI& ui);
/// The name of a transform mode as undo labels show it ("Scale", "Rotate", "Move").
std::string ModeLabel(int mode);
