// The Mode menu and selection commands of a workspace with Undo and Redo, and their menu rules:
// levels, modes, selection, undo and redo.
#pragma once

#include "edit/LevelContext.h"

class VCommandMap;

/// Registers the Mode menu's level and mode commands (ticks and greying),
/// Select All, Select All Components, Undo and Redo. The context must outlive
/// the map's handlers.
void RegisterModeCommands(VCommandMap& map, VLevelContext& context);
