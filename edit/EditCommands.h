// The editing commands of a workspace window: their handlers and enabling rules in one table.
#pragma once

#include <functional>

class VClipboard;
class VCommandMap;
struct VEditContext;

/// Registers Add Primitive, Extrude, Lathe, Update Clones, Cut, Copy, Paste, Delete, Join,
/// Properties and Contents. `context` gives the surroundings of the command when it runs
/// or is updated; `clipboard` the application's clipboard (null: the clipboard commands
/// stay disabled).
void RegisterEditCommands(VCommandMap& map, std::function<VEditContext()> context,
                          std::function<VClipboard*()> clipboard);
