// The main frame's commands and their enabling and checking rules.
#include "app/core/FrameCommands.h"

#include "app/core/ApplicationCore.h"
#include "framework/CommandTarget.h"

#include <utility>

// Binds the main frame's commands to actions and, where a rule applies, to an update handler that
// enables or checks the menu entry. The lambdas hold frame and, for close and save, app by
// reference, so both must outlive the commands. State is not cached: each handler asks the frame
// again when it runs.
void RegisterFrameCommands(VCommandMap& commands, VFrameHost& frame, VApplicationCore& app) {
    using enum VCommandId;
    const std::pair<VCommandId, VControlBar> bars[] = {{WindowPlacementBar, VControlBar::Placement},
                                                       {WindowToolbar, VControlBar::Toolbar},
                                                       {WindowStatusBar, VControlBar::StatusBar}};
    for (const auto& entry : bars) {
        const VControlBar bar = entry.second; // a plain copy: clang 14 cannot capture bindings
        // The action reverses the visibility the frame reports at that moment, so the toggle stays
        // right when a bar was shown or hidden by other means.
        commands.On(
            entry.first, [&frame, bar] { frame.ShowControlBar(bar, !frame.IsBarVisible(bar)); },
            [&frame, bar](VCmdUI& ui) { ui.SetCheck(frame.IsBarVisible(bar)); });
    }
    auto needsDocument = [&frame](VCmdUI& ui) { ui.Enable(frame.ActiveDocument() != nullptr); };
    commands.On(
        FileClose,
        [&frame, &app] {
            // Asked again although the entry is disabled without a document: the active window may
            // have changed since the last update.
            if (VDocument* d = frame.ActiveDocument()) app.CloseDocument(*d);
        },
        needsDocument);
    commands.On(
        FileSave,
        [&frame, &app] {
            if (VDocument* d = frame.ActiveDocument())
                app.Documents().SaveDocument(*d, app.Shell());
        },
        needsDocument);
    commands.On(
        FileSaveAs,
        [&frame, &app] {
            if (VDocument* d = frame.ActiveDocument())
                app.Documents().SaveDocumentAs(*d, app.Shell());
        },
        needsDocument);
    commands.On(
        WindowNew,
        [&frame] {
            if (VDocument* d = frame.ActiveDocument()) frame.OpenAnotherWindow(*d);
        },
        [&frame](VCmdUI& ui) {
            VDocument* d = frame.ActiveDocument();
            // The null test comes first, since CanOpenWindowOn takes a reference.
            ui.Enable(d && frame.CanOpenWindowOn(*d));
        });
    // Asks for any window rather than an active document, because these commands act on the
    // windows themselves.
    auto needsWindows = [&frame](VCmdUI& ui) { ui.Enable(frame.HasWindows()); };
    commands.On(
        WindowArrangeIcons, [&frame] { frame.ArrangeIcons(); }, needsWindows);
    commands.On(
        WindowNextPane, [&frame] { frame.ActivateNextWindow(true); }, needsWindows);
    commands.On(
        WindowPrevPane, [&frame] { frame.ActivateNextWindow(false); }, needsWindows);
    // Registered without an update handler, as help does not depend on a document or window.
    commands.On(HelpContents, [&frame] { frame.ShowHelp("index.html"); });
    commands.On(HelpUsing, [&frame] { frame.ShowHelp("help.html"); });
    commands.On(HelpContextCursor, [&frame] { frame.EnterHelpMode(); });
    commands.On(HelpContext, [&frame] {
        const std::string topic = frame.ActiveHelpTopic();
        // An empty topic, from a window that names none or from no window at all, falls back to
        // the contents page.
        frame.ShowHelp(topic.empty() ? "index.html" : topic);
    });
}
