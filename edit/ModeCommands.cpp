// Registration of the workspace editing commands.
#include "edit/ModeCommands.h"

#include "edit/LevelsAndModes.h"
#include "edit/Selection.h"
#include "edit/UndoCommands.h"
#include "framework/CommandTarget.h"

// Ties the Mode menu, Select All, Undo and Redo commands to their functions. Each command gets two
// handlers: one that carries it out and one that sets its menu item's state. Levels and modes come
// from two small tables, so a new one needs only a row there. The handlers run long after this
// function has returned and reach the workspace through the context.
void RegisterModeCommands(VCommandMap& map, VLevelContext& context) {
    using enum VCommandId;
    // The handlers copy this pointer; capturing the local variable by reference would leave them
    // dangling after the return.
    VLevelContext* c = &context;
    const struct {
        VCommandId id;
        int level;
    } levels[] = {{ModeRoot, kLevelRoot},
                  {ModePoint, kLevelPoint},
                  {ModeLayer, kLevelLayer},
                  {ModePolygon, kLevelPolygon}};
    for (const auto& entry : levels) {
        // A copy for the handlers to capture by value, since the table ends with this function.
        const int level = entry.level;
        map.On(
            entry.id, [c, level] { ChangeLevel(*c, level); },
            [c, level](VCmdUI& ui) { UpdateLevelCommand(c->doc, level, ui); });
    }
    const struct {
        VCommandId id;
        int mode;
    } modes[] = {{ModeSelect, kModeSelect},
                 {ModeScale, kModeScale},
                 {ModeRotate, kModeRotate},
                 {ModeMove, kModeMove}};
    for (const auto& entry : modes) {
        const int mode = entry.mode;
        map.On(
            entry.id, [c, mode] { ChangeMode(*c, mode); },
            [c, mode](VCmdUI& ui) { UpdateModeCommand(c->doc, mode, ui); });
    }
    map.On(
        EditSelectAll, [c] { SelectAll(*c); }, [c](VCmdUI& ui) { UpdateSelectAll(c->doc, ui); });
    map.On(
        EditSelectAllComponents, [c] { SelectAllComponents(*c); },
        [c](VCmdUI& ui) { UpdateSelectAllComponents(c->doc, ui); });
    map.On(
        EditUndo, [c] { UndoEdit(*c); }, [c](VCmdUI& ui) { UpdateUndo(c->doc, ui); });
    map.On(
        EditRedo, [c] { RedoEdit(*c); }, [c](VCmdUI& ui) { UpdateRedo(c->doc, ui); });
}
