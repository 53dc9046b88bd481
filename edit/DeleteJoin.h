// Delete and Join: removing the selection at the editing level, and merging coincident points.
#pragma once

class CVeltraxDoc;
struct VEditContext;

/// Whether some element is selected at the current level (every root in scope at the
/// root level; below it the selected roots' level lists).
bool HasSelectedElement(CVeltraxDoc& doc);
/// Whether Join is enabled: some selected root can join at the level.
bool CanJoin(CVeltraxDoc& doc);

/// "Delete": the selected roots (a master only after its question, asked once per
/// command) or the selected elements of the selected roots. Returns whether anything
/// was deleted.
bool DeleteCommand(VEditContext& ctx);
/// "Join": every selected root merges its coincident points; "Points joined.".
/// Returns whether any point was merged.
bool JoinCommand(VEditContext& ctx);
