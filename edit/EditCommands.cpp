// The editing commands of a workspace window: their handlers and enabling rules in one table.
#include "edit/EditCommands.h"

#include "edit/Clipboard.h"
#include "edit/Clones.h"
#include "edit/ContentsCommand.h"
#include "edit/DeleteJoin.h"
#include "edit/EditContext.h"
#include "edit/ExtrudeLathe.h"
#include "edit/PrimitiveCommand.h"
#include "edit/PropertyCommands.h"
#include "framework/CommandTarget.h"

// Both providers are kept and called each time a command runs or is updated, not once at
// registration. The handlers therefore work on whatever the providers return at that moment.
void RegisterEditCommands(VCommandMap& map, std::function<VEditContext()> context,
                          std::function<VClipboard*()> clipboard) {
    using Id = VCommandId;
    // A command that runs on the context, enabled by a rule on its workspace.
    auto add = [&](Id id, std::function<void(VEditContext&)> run,
                   std::function<bool(VEditContext&)> enabled) {
        // The handlers outlive this function, so they capture the providers and rules by copy;
        // `add` itself may capture by reference because it is used only during registration.
        map.On(
            id,
            [context, run] {
                // VEditContext consists mostly of references, so a fresh one is built per call and
                // not kept afterwards.
                VEditContext ctx = context();
                run(ctx);
            },
            [context, enabled](VCmdUI& ui) {
                VEditContext ctx = context();
                ui.Enable(enabled(ctx));
            });
    };
    // Turns a command that takes a context and a clipboard into one that takes just the context.
    // The null test is repeated here because the clipboard is fetched anew when the command runs,
    // after the enabling rule was evaluated; with none, the command does nothing.
    auto withClipboard = [clipboard](auto command) {
        return [clipboard, command](VEditContext& ctx) {
            if (VClipboard* c = clipboard()) command(ctx, *c);
        };
    };
    add(
        Id::EditAddPrimitive, [](VEditContext& c) { AddPrimitive(c); },
        [](VEditContext& c) { return CanAddPrimitive(c.doc); });
    add(
        Id::EditExtrude, [](VEditContext& c) { ExtrudeCommand(c); },
        [](VEditContext& c) { return CanExtrudeOrLathe(c.doc); });
    add(
        Id::EditLathe, [](VEditContext& c) { LatheCommand(c); },
        [](VEditContext& c) { return CanExtrudeOrLathe(c.doc); });
    // Has no enabling condition of its own, so it is available whatever the selection.
    add(
        Id::EditUpdateClones, [](VEditContext& c) { UpdateClones(c); },
        [](VEditContext&) { return true; });
    add(Id::EditCopy, withClipboard(CopyCommand),
        [clipboard](VEditContext& c) { return clipboard() && CanCopy(c.doc); });
    // Cut shares Copy's rule: what can be copied can be cut.
    add(Id::EditCut, withClipboard(CutCommand),
        [clipboard](VEditContext& c) { return clipboard() && CanCopy(c.doc); });
    // The null test must stay first, since CanPaste receives the dereferenced clipboard.
    add(Id::EditPaste, withClipboard(PasteCommand),
        [clipboard](VEditContext& c) { return clipboard() && CanPaste(c.doc, *clipboard()); });
    add(
        Id::EditDelete, [](VEditContext& c) { DeleteCommand(c); },
        [](VEditContext& c) { return HasSelectedElement(c.doc); });
    add(
        Id::EditJoin, [](VEditContext& c) { JoinCommand(c); },
        [](VEditContext& c) { return CanJoin(c.doc); });
    add(
        Id::EditProperties, [](VEditContext& c) { PropertiesCommand(c); },
        [](VEditContext& c) { return CanEditProperties(c.doc); });
    add(
        Id::EditContents, [](VEditContext& c) { ContentsCommand(c); },
        [](VEditContext& c) { return CanShowContents(c.doc); });
}
