// The command table: texts, keys and prompts of every menu item of the application.
#include "framework/CommandTable.h"

#include <algorithm>

namespace {
using enum VCommandId;
// A constant table holds one record per command, and small lookup and text functions serve menus,
// keys and tool tips from it. The records and the literals they view live as long as the program,
// so callers may keep the spans, pointers and string views handed out here. A caller gets a record
// by walking the whole table or by searching for its number, then passes it on to build the menu
// text. MenuLabel asks ShownKey which key to print and joins it to the text with a tab; PlainLabel
// goes the other way and strips mnemonics, key part and dots from such a label. Nothing here
// changes after compilation, so the calls need no order.
constexpr VCommandKind P = VCommandKind::Plain;
// Rows marked C belong to commands that also show a state, such as the editing levels and the
// bars. The mark only describes the item; whether the check is on at a given moment comes from the
// command's update handler.
constexpr VCommandKind C = VCommandKind::Check;

// clang-format off
constexpr VCommandInfo kCommands[] = {
    {FileNew, "&New...", {"Ctrl+N"}, "Create a new document", P, "file.html#new"},
    {FileOpen, "&Open...", {"Ctrl+O"}, "Open an existing document", P, "file.html#open"},
    {FileClose, "&Close", {"Ctrl+K"}, "Close the active document", P, "file.html#close"},
    {FileSave, "&Save", {"Ctrl+S"}, "Save the active document", P, "file.html#save"},
    {FileSaveAs, "Save &As...", {}, "Save the active document with a new name", P, "file.html#saveas"},
    {FileMru1, "&1", {}, "Open this document", P, "file.html#recent"},
    {FileMru2, "&2", {}, "Open this document", P, "file.html#recent"},
    {FileMru3, "&3", {}, "Open this document", P, "file.html#recent"},
    {FileMru4, "&4", {}, "Open this document", P, "file.html#recent"},
    {FileImportObj, "&Import OBJ...", {}, "Add the forms of an OBJ model to the workspace", P, "file.html#importobj"},
    {FileExportObj, "E&xport OBJ...", {}, "Save the workspace's forms as an OBJ model", P, "file.html#exportobj"},
    {AppExit, "E&xit", {"Alt+F4"}, "Quit the application; prompts to save documents", P, "file.html#exit"},

    {EditUndo, "&Undo", {"Alt+Backspace"}, "Undo the last change", P, "edit.html#undo"},
    {EditRedo, "&Redo", {"Ctrl+Y"}, "Redo the change undone last", P, "edit.html#undo"},
    {EditCut, "Cu&t", {"Ctrl+X", "Shift+Del"}, "Cut the selection and put it on the Clipboard", P, "edit.html#cut"},
    {EditCopy, "&Copy", {"Ctrl+C", "Ctrl+Ins"}, "Copy the selection and put it on the Clipboard", P, "edit.html#copy"},
    {EditPaste, "Pa&ste", {"Ctrl+V", "Shift+Ins"}, "Insert Clipboard contents", P, "edit.html#paste"},
    {EditJoin, "&Join", {"Ctrl+J"}, "Join points which share the same position", P, "edit.html#join"},
    {EditDelete, "&Delete", {"Ctrl+Del"}, "Delete the selection", P, "edit.html#delete"},
    {EditSelectAll, "Select &All", {"Ctrl+A"}, "Select all at the current level", P, "edit.html#selectall"},
    {EditSelectAllComponents, "Select All Compone&nts", {"Ctrl+Z"}, "Select all componet sub-parts of the selection", P, "edit.html#components"},
    {EditAddPrimitive, "Add P&rimitive...", {"Ctrl+T"}, "Add primitive layer to selected form object", P, "edit.html#primitive"},
    {EditExtrude, "&Extrude...", {"Ctrl+E"}, "Extrude the selected polygon", P, "edit.html#extrude"},
    {EditLathe, "&Lathe...", {"Ctrl+L"}, "Lathe the selected polygon", P, "edit.html#lathe"},
    {EditUpdateClones, "&Update Clones", {"Ctrl+U"}, "Update all clones", P, "edit.html#clones"},
    {EditProperties, "&Properties...", {"Ctrl+P"}, "Edit the properties of the selection", P, "edit.html#properties"},
    {EditContents, "C&ontents...", {"Ctrl+0"}, "View the contents description of the selection", P, "edit.html#contents"},

    {ModeRoot, "&1 Root", {"Ctrl+1"}, "Change to the root editing level", C, "mode.html#levels"},
    {ModePoint, "&2 Point", {"Ctrl+2"}, "Change to the point editing level", C, "mode.html#levels"},
    {ModeLayer, "&3 Layer", {"Ctrl+3"}, "Change to the layer editing level", C, "mode.html#levels"},
    {ModePolygon, "&4 Polygon", {"Ctrl+4"}, "Change to the polygon editing level", C, "mode.html#levels"},
    {ModeSelect, "Se&lect", {"Ctrl+Space"}, "Enter into the default select, drag, add mode", C, "mode.html#select"},
    {ModeRotate, "&Rotate", {"Ctrl+R"}, "Rotate the selection", C, "mode.html#rotate"},
    {ModeScale, "&Scale", {"Ctrl+F"}, "Scale the selection", C, "mode.html#scale"},
    {ModeMove, "&Move", {"Ctrl+M"}, "Move the selection", C, "mode.html#move"},
    {ModeCurvedDrag, "Curved Dra&g...", {"Ctrl+G"}, "Setup magnetism effect for draging points", C, "mode.html#curved"},

    {ViewType, "&Type...", {"Alt+T"}, "Set view type for the current view", P, "view.html#type"},
    {ViewProperties, "&Properties...", {"Alt+P"}, "Set view properties for the current view", P, "view.html#properties"},
    {ViewCenter, "&Center", {"Alt+C"}, "Center current view onto the selection", P, "view.html#center"},
    {ViewCenterAll, "Center A&ll", {"Alt+L"}, "Center all views onto the selection", P, "view.html#center"},
    {ViewCenterZoom, "Center && &Zoom", {"Alt+Z"}, "Center and zoom current view onto the selection", P, "view.html#center"},
    {ViewCenterZoomAll, "Center && Zoo&m All", {"Alt+M"}, "Center and zoom all views onto the selection", P, "view.html#center"},
    {ViewRedraw, "Re&draw", {"Alt+D"}, "Redraw the current view", P, "view.html#redraw"},
    {ViewRedrawAll, "Redraw &All", {"Alt+A"}, "Redraw all views", P, "view.html#redraw"},
    {ViewNotifyAll, "Notif&y All", {"Alt+Y"}, "Notify other views of the same projection type of this view's properties", P, "view.html#notify"},
    {ViewExportMetafile, "E&xport Metafile", {}, "Save the current view as a metafile view.wmf", P, "view.html#metafile"},
    {ViewRender, "&Render...", {"Alt+R"}, "Start rendering the current camera view", P, "view.html#render"},

    {WindowNew, "&New", {"Alt+N"}, "Open a new view window for the active document", P, "window.html#new"},
    {WindowPlacementBar, "&Placement Bar", {"F2"}, "Show the window for displaying and editing placement", C, "window.html#bars"},
    {WindowToolbar, "&Toolbar", {"F3"}, "Show or hide the toolbar", C, "window.html#bars"},
    {WindowStatusBar, "Stat&us Bar", {"F4"}, "Show or hide the status bar", C, "window.html#bars"},
    {ArrangeCustom1, "&1 Custom", {"F9"}, "Arrange the workspace windows as the first custom arrangement", P, "arrange.html#custom"},
    {ArrangeCustom2, "&2 Custom", {"F10"}, "Arrange the workspace windows as the second custom arrangement", P, "arrange.html#custom"},
    {ArrangeQuad, "&3 Quad View", {"F11"}, "Arrange the workspace windows into a quad view", P, "arrange.html#quad"},
    {ArrangeRestore, "&4 Restore", {}, "Restore all workspace windows", P, "arrange.html#restore"},
    {ArrangeMinimize, "&5 Minimize", {}, "Minimize all workspace windows", P, "arrange.html#minimize"},
    {ArrangeSnapshot1, "S&napshot 1...", {"Ctrl+F9"}, "Record the current window layout as the first custom arrangement", P, "arrange.html#snapshot"},
    {ArrangeSnapshot2, "Sna&pshot 2...", {"Ctrl+F10"}, "Record the current window layout as the second custom arrangement", P, "arrange.html#snapshot"},
    {WindowArrangeIcons, "Arrange &Icons", {"F12"}, "Arrange icons at the bottom of the window", P, "window.html#icons"},
    {WindowNextPane, "Ne&xt Pane", {"F6"}, "Switch to the next window pane", P, "window.html#panes"},
    {WindowPrevPane, "Pre&vious Pane", {"Shift+F6"}, "Switch back to the previous window pane", P, "window.html#panes"},

    {PreviewSphere, "&Sphere", {"Ctrl+F1"}, "Renders material on a sphere", P, "material.html#preview"},
    {PreviewBox, "&Box", {"Ctrl+F2"}, "Renders material on a box", P, "material.html#preview"},
    {PreviewComplex, "&Complex", {"Ctrl+F3"}, "Renders material on a complex scene", P, "material.html#preview"},
    {PreviewBackgroundBlack, "&Black", {}, "Selects black background for preview render", C, "material.html#background"},
    {PreviewBackgroundWhite, "&White", {}, "Selects white backround for preview render", C, "material.html#background"},
    {PreviewBackgroundGradient, "&Color Gradient", {}, "Selects color gradient background for preview render", C, "material.html#background"},

    {HelpContents, "Cont&ents", {"Ctrl+H"}, "List Help topics", P, "index.html"},
    {HelpContext, "Conte&xt Help", {"F1"}, "Display help for current task or command", P, "help.html#context"},
    {HelpContextCursor, "Context Help &Cursor", {"Shift+F1"}, "Display help for clicked on buttons, menus and windows", P, "help.html#cursor"},
    {HelpUsing, "&Using Windows Help", {}, "Display instructions about how to use help", P, "help.html"},
    {AppAbout, "&About Veltrax...", {}, "Display information about Veltrax", P, "about.html"},
};
// clang-format on
} // namespace

// The span covers the rows in the order they are written, so moving a row in the table moves the
// command for every caller that walks the span.
std::span<const VCommandInfo> AllCommands() {
    return kCommands;
}

// Searches by number from the top of the table. Numbers must stay unique: with two rows of the
// same id the search would stop at the first, and the second could be reached only through
// AllCommands. None has no row, so looking it up gives null.
const VCommandInfo* FindCommand(VCommandId id) {
    // A linear scan is needed because the rows follow the menus and are not sorted by number; a
    // binary search would miss entries.
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [id](const VCommandInfo& info) { return info.id == id; });
    // Turns the iterator into a pointer to the row itself, not to a copy. The end test must come
    // first, since the end position has no row to point at.
    return it == std::end(kCommands) ? nullptr : &*it;
}

// The order of the keys within a row decides what the user sees. Cut lists "Ctrl+X" and then
// "Shift+Del", so its menu item shows "Ctrl+X"; swapping the two would change the menu text.
std::string_view ShownKey(const VCommandInfo& info) {
    // A row may name fewer than three keys; the places left over are empty views, and the test
    // skips them.
    for (std::string_view key : info.keys)
        if (!key.empty()) return key;
    // Reached by rows written with {} for their keys, such as Save As. MenuLabel takes the empty
    // result as the sign to leave out the tab as well.
    return {};
}

// The replacement text should come without a key part, because the command's own key is added to
// it in the same way as to the table text. For the New command, "&New..." and "Ctrl+N" give
// "&New...", a tab, and "Ctrl+N".
std::string MenuLabel(const VCommandInfo& info, std::string_view text) {
    // An empty replacement counts as none given, so a caller can't use it to blank out a label.
    // The text is copied into a string here because the table's view can't be extended.
    std::string label(text.empty() ? info.text : text);
    std::string_view key = ShownKey(info);
    if (!key.empty()) {
        // The tab separates text from key, and PlainLabel relies on it to find where the text
        // ends.
        label += '\t';
        label += key;
    }
    return label;
}

// Works on a table text as well as on a finished label from MenuLabel. "Save &As..." becomes "Save
// As", and "Center && &Zoom" followed by a tab and "Alt+Z" becomes "Center & Zoom".
std::string PlainLabel(std::string_view text) {
    std::string plain;
    // Stopping at the tab drops the key before the dots are trimmed; otherwise the dots of
    // "&New..." would not be at the end and would stay.
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&') {
            // A doubled ampersand stands for one literal character. The increment steps onto the
            // second one, so the loop moves past both and does not read it as the start of a
            // mnemonic. The length test keeps the look-ahead inside the text when an ampersand
            // comes last; that one is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    // Removes every dot at the end, not just three, and leaves dots inside the text alone. The
    // empty test protects back() when the text was empty or held nothing but dots.
    while (!plain.empty() && plain.back() == '.')
        plain.pop_back();
    return plain;
}
