// The command table and the menu bars built from it.
#include "framework/CommandTable.h"
#include "framework/MenuLayout.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {
using enum VCommandId;

// The text of a command as the given menu bar shows it (its replacement text, if any).
std::string LabelIn(VMenuKind kind, VCommandId id) {
    // The lambda has to name itself to descend into popups, hence the std::function. The search
    // goes depth first and an empty string means "not found", so the first place in menu order
    // wins.
    std::function<std::string(const std::vector<VMenuEntry>&)> find =
        [&](const std::vector<VMenuEntry>& entries) -> std::string {
        for (const VMenuEntry& e : entries) {
            // The command has to be in the table as well, because the result of FindCommand is
            // dereferenced; the first test checks that for the menu bars.
            if (e.type == VMenuEntry::Type::Command && e.id == id)
                return MenuLabel(*FindCommand(id), e.text);
            if (std::string found = find(e.entries); !found.empty()) return found;
        }
        return {};
    };
    return find(MenuBar(kind));
}

// Takes the top level only and keeps the & that marks each title's access key.
std::vector<std::string> PopupTitles(VMenuKind kind) {
    std::vector<std::string> titles;
    for (const VMenuEntry& e : MenuBar(kind))
        titles.emplace_back(e.text);
    return titles;
}
} // namespace

// The table is checked by itself first, then the menus and the toolbar are checked against it, so
// that neither names a command without an entry.
TEST(CommandTable, NumbersAreUniqueAndEveryMenuCommandIsInTheTable) {
    std::set<VCommandId> seen;
    for (const VCommandInfo& info : AllCommands()) {
        // insert reports false for a number that is already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(seen.insert(info.id).second) << CommandNumber(info.id);
        EXPECT_FALSE(info.prompt.empty()) << CommandNumber(info.id);
        EXPECT_FALSE(info.helpTopic.empty()) << CommandNumber(info.id);
    }
    // The kinds are listed by hand, so a new kind has to be added here to be covered.
    for (VMenuKind kind : {VMenuKind::NoDocument, VMenuKind::Workspace, VMenuKind::Render,
                           VMenuKind::Environment, VMenuKind::Material, VMenuKind::Image})
        for (VCommandId id : CommandsOf(kind))
            EXPECT_NE(FindCommand(id), nullptr) << CommandNumber(id);
    // None stands for the gap between groups of buttons and is not looked up as a command.
    for (VCommandId id : ToolbarButtons())
        if (id != None) {
            EXPECT_NE(FindCommand(id), nullptr);
        }
}

// A label is the command's text, a tab and its first key. A second key, such as Shift+Del for Cut,
// works without being shown, so it is checked through the keys alone.
TEST(CommandTable, KeysShownAfterATabAndTheOtherKeysOnlyAsAccelerators) {
    struct Case {
        VCommandId id;
        const char* label;
        // Null where the prompt is not compared.
        const char* prompt;
    };
    const Case cases[] = {
        {FileNew, "&New...\tCtrl+N", "Create a new document"},
        {FileSaveAs, "Save &As...", "Save the active document with a new name"},
        {EditCut, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard"},
        {EditSelectAllComponents, "Select All Compone&nts\tCtrl+Z",
         "Select all componet sub-parts of the selection"},
        {ModeSelect, "Se&lect\tCtrl+Space", "Enter into the default select, drag, add mode"},
        {ModeRotate, "&Rotate\tCtrl+R", "Rotate the selection"},
        {ModeCurvedDrag, "Curved Dra&g...\tCtrl+G", "Setup magnetism effect for draging points"},
        {ViewCenterZoom, "Center && &Zoom\tAlt+Z",
         "Center and zoom current view onto the selection"},
        {WindowStatusBar, "Stat&us Bar\tF4", "Show or hide the status bar"},
        {ArrangeQuad, "&3 Quad View\tF11", nullptr},
        {ArrangeSnapshot2, "Sna&pshot 2...\tCtrl+F10", nullptr},
        {HelpContextCursor, "Context Help &Cursor\tShift+F1",
         "Display help for clicked on buttons, menus and windows"},
        {PreviewBackgroundWhite, "&White", "Selects white backround for preview render"},
    };
    for (const Case& c : cases) {
        const VCommandInfo* info = FindCommand(c.id);
        // Stops the test here, since the lines below dereference info.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(MenuLabel(*info), c.label);
        if (c.prompt) {
            EXPECT_EQ(info->prompt, c.prompt);
        }
    }
    // keys[0] is the key in the label, Ctrl+X for Cut; keys[1] is the one the menu does not show.
    EXPECT_EQ(FindCommand(EditCut)->keys[1], "Shift+Del");
    EXPECT_EQ(FindCommand(EditCopy)->keys[1], "Ctrl+Ins");
    EXPECT_EQ(FindCommand(EditPaste)->keys[1], "Shift+Ins");
    // The plain form loses the key after the tab, the access key mark and the dots at the end,
    // while a doubled && becomes one real ampersand.
    EXPECT_EQ(PlainLabel("Center && &Zoom\tAlt+Z"), "Center & Zoom");
    EXPECT_EQ(PlainLabel("Save &As..."), "Save As");
}

TEST(MenuLayout, EveryDocumentKindHasItsMenuSet) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PopupTitles(VMenuKind::Workspace),
              (V{"&File", "&Edit", "M&ode", "&View", "&Window", "&Help"}));
    EXPECT_EQ(PopupTitles(VMenuKind::NoDocument), (V{"&File", "&Window", "&Help"}));
    EXPECT_EQ(PopupTitles(VMenuKind::Render), (V{"&File", "&Window", "&Help"}));
    EXPECT_EQ(PopupTitles(VMenuKind::Material),
              (V{"&File", "&Edit", "&Preview", "&Window", "&Help"}));

    // A menu entry may replace the table's text, so one command reads differently from bar to bar:
    // New has its dots in the workspace bar and none in the other two.
    EXPECT_EQ(LabelIn(VMenuKind::Workspace, FileNew), "&New...\tCtrl+N");
    EXPECT_EQ(LabelIn(VMenuKind::Render, FileNew), "&New\tCtrl+N");
    EXPECT_EQ(LabelIn(VMenuKind::NoDocument, FileNew), "&New\tCtrl+N");
    EXPECT_EQ(LabelIn(VMenuKind::Workspace, AppAbout), "&About Veltrax...");
    EXPECT_EQ(LabelIn(VMenuKind::NoDocument, AppAbout), "&About VELTRAX...");

    // The result of CommandsOf is kept in a local so that begin, end and the iterator found all
    // belong to the same container.
    auto has = [](VMenuKind kind, VCommandId id) {
        auto ids = CommandsOf(kind);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // No document: New, Open, Exit, the recent files, the bar toggles and Help.
    EXPECT_FALSE(has(VMenuKind::NoDocument, FileSave));
    EXPECT_FALSE(has(VMenuKind::NoDocument, FileClose));
    EXPECT_TRUE(has(VMenuKind::NoDocument, FileMru4));
    EXPECT_TRUE(has(VMenuKind::NoDocument, WindowToolbar));
    EXPECT_FALSE(has(VMenuKind::NoDocument, WindowArrangeIcons));
    // Images cannot be saved; settings can; only workspaces arrange their windows.
    EXPECT_FALSE(has(VMenuKind::Image, FileSave));
    EXPECT_FALSE(has(VMenuKind::Image, FileSaveAs));
    EXPECT_TRUE(has(VMenuKind::Environment, FileSaveAs));
    // Arranging icons is not bound to workspaces: the render bar has it, but not the Quad
    // arrangement.
    EXPECT_TRUE(has(VMenuKind::Render, WindowArrangeIcons));
    EXPECT_FALSE(has(VMenuKind::Render, ArrangeQuad));
    EXPECT_TRUE(has(VMenuKind::Workspace, ArrangeSnapshot2));
    EXPECT_TRUE(has(VMenuKind::Material, PreviewBackgroundGradient));
    // The preview commands belong to the material bar, and the workspace bar must not pick them
    // up.
    EXPECT_FALSE(has(VMenuKind::Workspace, PreviewSphere));
}

// Compares the whole sequence, gaps included, so a button that is moved, added or dropped in the
// toolbar needs the same change here.
TEST(MenuLayout, ToolbarButtonsInOrder) {
    const std::vector<VCommandId> expected{
        FileNew,      FileOpen,  FileSave,    None, EditCut,
        EditCopy,     EditPaste, EditDelete,  None, ModeRoot,
        ModePoint,    ModeLayer, ModePolygon, None, ModeSelect,
        ModeRotate,   ModeScale, ModeMove,    None, EditProperties,
        EditContents, None,      ViewRender,  None, HelpContextCursor};
    auto buttons = ToolbarButtons();
    // The copy gives both sides the same type, so that they can be compared as a whole.
    EXPECT_EQ(std::vector<VCommandId>(buttons.begin(), buttons.end()), expected);
}
