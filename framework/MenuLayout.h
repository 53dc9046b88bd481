// The menu bars of the application: one per document kind and one without documents.
#pragma once

#include "framework/CommandId.h"

#include <span>
#include <string_view>
#include <vector>

/// Which menu bar is shown; the values are the resource numbers of the document
/// types that use them (2 is the main frame's own menu, shown without documents).
enum class VMenuKind : uint16_t {
    NoDocument = 2,
    Workspace = 3,
    Environment = 4,
    Material = 5,
    Image = 110,
    Render = 113,
};

/// One entry of a menu: a command, a separator, a popup with its own entries, or
/// the place where the recent-file list is shown.
struct VMenuEntry {
    enum class Type : uint8_t { Command, Separator, Popup, RecentFiles, WindowList };
    Type type = Type::Command;
    VCommandId id = VCommandId::None;
    /// The popup title, or a command text that replaces the command table's one.
    std::string_view text;
    std::vector<VMenuEntry> entries;
};

/// The popups of a menu bar, left to right.
const std::vector<VMenuEntry>& MenuBar(VMenuKind kind);

/// Every command the menu bar reaches (popups searched in depth).
std::vector<VCommandId> CommandsOf(VMenuKind kind);

/// The toolbar's buttons in order; VCommandId::None marks a separator.
std::span<const VCommandId> ToolbarButtons();
