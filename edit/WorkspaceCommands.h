// The editing commands of a workspace with their menu rules: levels, modes, selection,
// undo and redo.
#pragma once

#include "edit/EditContext.h"

class VCommandMap;

/// Registers the Mode menu's level and mode commands (ticks and greying),
/// Select All, Select All Components, Undo and Redo. The context must outlive
/// the map's handlers.
void RegisterEditCommands(VCommandMap& map, VEditContext& context);
