// The menu bars: which commands each document kind's menus hold, in order.
#include "framework/MenuLayout.h"

namespace {
using enum VCommandId;
using Type = VMenuEntry::Type;

// An empty text keeps the command table's wording. The entry holds only a view of the text, so
// pass string literals or other storage that outlives the menus.
VMenuEntry Item(VCommandId id, std::string_view text = {}) {
    return {Type::Command, id, text, {}};
}
VMenuEntry Separator() {
    return {Type::Separator, None, {}, {}};
}
// Takes the entries by value and moves them in, so nested popups are built from the inside out.
// The title is a view too and must outlive the entry.
VMenuEntry Popup(std::string_view title, std::vector<VMenuEntry> entries) {
    return {Type::Popup, None, title, std::move(entries)};
}
// A placeholder with no id of its own; Collect turns it into the four FileMru commands.
VMenuEntry RecentFiles() {
    return {Type::RecentFiles, None, {}, {}};
}
// Also a placeholder, but Collect adds no command for it.
VMenuEntry WindowList() {
    return {Type::WindowList, None, {}, {}};
}

// Outside the workspace menu the New item reads "&New".
VMenuEntry FileMenu(bool workspace, bool canSave, bool canClose) {
    // The empty string for the workspace gives the same entry as leaving the text out.
    std::vector<VMenuEntry> entries{Item(FileNew, workspace ? "" : "&New"), Item(FileOpen)};
    if (canClose) entries.push_back(Item(FileClose));
    if (canSave) {
        entries.push_back(Item(FileSave));
        entries.push_back(Item(FileSaveAs));
    }
    if (workspace) {
        entries.push_back(Separator());
        entries.push_back(Item(FileImportObj));
        entries.push_back(Item(FileExportObj));
    }
    entries.push_back(Separator());
    entries.push_back(RecentFiles());
    entries.push_back(Separator());
    entries.push_back(Item(AppExit));
    return Popup("&File", std::move(entries));
}

VMenuEntry HelpMenu(std::string_view aboutText = {}) {
    return Popup("&Help", {Item(HelpContents), Item(HelpContext), Item(HelpContextCursor),
                           Item(HelpUsing), Separator(), Item(AppAbout, aboutText)});
}

// Puts the three bar toggles between the caller's leading and trailing entries. Separators are the
// caller's to supply, so two empty lists give a popup of just the toggles.
VMenuEntry BarToggles(std::vector<VMenuEntry> before, std::vector<VMenuEntry> after) {
    std::vector<VMenuEntry> entries = std::move(before);
    entries.push_back(Item(WindowPlacementBar));
    entries.push_back(Item(WindowToolbar));
    entries.push_back(Item(WindowStatusBar));
    for (auto& entry : after)
        entries.push_back(std::move(entry));
    return Popup("&Window", std::move(entries));
}

std::vector<VMenuEntry> WorkspaceMenu() {
    return {
        FileMenu(true, true, true),
        Popup("&Edit", {Item(EditUndo),       Item(EditRedo),         Separator(),
                        Item(EditCut),        Item(EditCopy),         Item(EditPaste),
                        Separator(),          Item(EditJoin),         Item(EditDelete),
                        Separator(),          Item(EditSelectAll),    Item(EditSelectAllComponents),
                        Separator(),          Item(EditAddPrimitive), Item(EditExtrude),
                        Item(EditLathe),      Item(EditUpdateClones), Separator(),
                        Item(EditProperties), Item(EditContents)}),
        Popup("M&ode", {Item(ModeRoot), Item(ModePoint), Item(ModeLayer), Item(ModePolygon),
                        Separator(), Item(ModeSelect), Item(ModeRotate), Item(ModeScale),
                        Item(ModeMove), Separator(), Item(ModeCurvedDrag)}),
        Popup("&View", {Item(ViewType), Item(ViewProperties), Separator(), Item(ViewCenter),
                        Item(ViewCenterAll), Item(ViewCenterZoom), Item(ViewCenterZoomAll),
                        Separator(), Item(ViewRedraw), Item(ViewRedrawAll), Item(ViewNotifyAll),
                        Separator(), Item(ViewExportMetafile), Separator(), Item(ViewRender)}),
        BarToggles({Item(WindowNew), Separator()},
                   {Separator(),
                    Popup("&Arrange Windows",
                          {Item(ArrangeCustom1), Item(ArrangeCustom2), Item(ArrangeQuad),
                           Item(ArrangeRestore), Item(ArrangeMinimize), Separator(),
                           Item(ArrangeSnapshot1), Item(ArrangeSnapshot2)}),
                    Item(WindowArrangeIcons), WindowList()}),
        HelpMenu(),
    };
}

// MaterialMenu inserts by position into this result, so File must stay first and Window second.
std::vector<VMenuEntry> SettingsMenu(bool canSave) {
    return {FileMenu(false, canSave, true),
            BarToggles({}, {Separator(), Item(WindowArrangeIcons), WindowList()}), HelpMenu()};
}

std::vector<VMenuEntry> MaterialMenu() {
    std::vector<VMenuEntry> bar = SettingsMenu(true);
    // Edits in the material window are undone as in the workspace windows.
    bar.insert(bar.begin() + 1, Popup("&Edit", {Item(EditUndo), Item(EditRedo)}));
    // The position is taken from begin() afresh because the insertion above may have moved the
    // storage. With Edit already at index 1, the bar becomes File, Edit, Preview, Window, Help.
    bar.insert(
        bar.begin() + 2,
        Popup("&Preview",
              {Item(PreviewSphere), Item(PreviewBox), Item(PreviewComplex), Separator(),
               Popup("&Background", {Item(PreviewBackgroundBlack), Item(PreviewBackgroundWhite),
                                     Item(PreviewBackgroundGradient)})}));
    return bar;
}

std::vector<VMenuEntry> NoDocumentMenu() {
    return {Popup("&File", {Item(FileNew, "&New"), Item(FileOpen), Separator(), RecentFiles(),
                            Separator(), Item(AppExit)}),
            BarToggles({}, {}), HelpMenu("&About VELTRAX...")};
}

// Appends in display order, depth first, and keeps duplicates. What out already holds stays in
// place.
void Collect(const std::vector<VMenuEntry>& entries, std::vector<VCommandId>& out) {
    for (const VMenuEntry& entry : entries) {
        if (entry.type == Type::Command) out.push_back(entry.id);
        if (entry.type == Type::RecentFiles)
            out.insert(out.end(), {FileMru1, FileMru2, FileMru3, FileMru4});
        // No type test is needed: entries other than popups have an empty list, which ends the
        // recursion.
        Collect(entry.entries, out);
    }
}

// The 25 elements are 19 buttons in seven groups, parted by six None entries.
constexpr VCommandId kToolbar[] = {
    FileNew,      FileOpen,  FileSave,    None, EditCut,
    EditCopy,     EditPaste, EditDelete,  None, ModeRoot,
    ModePoint,    ModeLayer, ModePolygon, None, ModeSelect,
    ModeRotate,   ModeScale, ModeMove,    None, EditProperties,
    EditContents, None,      ViewRender,  None, HelpContextCursor,
};
} // namespace

// The first call builds all five bars, whichever kind is asked for; later calls only pick one. The
// references stay valid until static destruction, and the initialisation of the statics is
// thread-safe.
const std::vector<VMenuEntry>& MenuBar(VMenuKind kind) {
    static const std::vector<VMenuEntry> workspace = WorkspaceMenu();
    static const std::vector<VMenuEntry> settings = SettingsMenu(true);
    static const std::vector<VMenuEntry> material = MaterialMenu();
    // Without canSave the File popup has neither Save nor Save As.
    static const std::vector<VMenuEntry> image = SettingsMenu(false);
    static const std::vector<VMenuEntry> none = NoDocumentMenu();
    switch (kind) {
    case VMenuKind::Workspace:
        return workspace;
    case VMenuKind::Render:
    case VMenuKind::Environment:
        // Both kinds get the same vector object, not equal copies.
        return settings;
    case VMenuKind::Material:
        return material;
    case VMenuKind::Image:
        return image;
    case VMenuKind::NoDocument:
        break;
    }
    // Reached for NoDocument and for any value outside the enumerators, such as a number cast to
    // VMenuKind.
    return none;
}

// For NoDocument this gives 15 ids: New, Open, the four recent files and Exit, then three bar
// toggles and five help commands.
std::vector<VCommandId> CommandsOf(VMenuKind kind) {
    std::vector<VCommandId> ids;
    Collect(MenuBar(kind), ids);
    return ids;
}

// The span views a constant array with static storage, so it stays valid after the call. Its size
// counts the None separators as well as the buttons.
std::span<const VCommandId> ToolbarButtons() {
    return kToolbar;
}
