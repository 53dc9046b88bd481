// The one table of commands: menu text, keys, status-bar prompt and help topic of each.
#pragma once

#include "framework/CommandId.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

/// Whether a command's menu item and toolbar button show a check mark.
enum class VCommandKind : uint8_t {
    Plain, // runs a command
    Check, // runs a command and shows whether a state is on (levels, modes, bars)
};

/// Everything a menu item, key or toolbar button of a command needs.
struct VCommandInfo {
    VCommandId id;
    /// The menu text with its mnemonic, without the key ("&New...").
    std::string_view text;
    /// The keys that send the command; the first non-empty one is shown in the menu.
    std::array<std::string_view, 3> keys;
    /// The status-bar prompt shown while the item is highlighted.
    std::string_view prompt;
    VCommandKind kind;
    /// The help page (and anchor) that explains the command.
    std::string_view helpTopic;
};

/// Every command of the application, in menu order.
std::span<const VCommandInfo> AllCommands();

/// The entry of a command; null when the number is not a command.
const VCommandInfo* FindCommand(VCommandId id);

/// The key shown in the menu for the command ("Ctrl+N"); empty when it has none.
std::string_view ShownKey(const VCommandInfo& info);

/// The full menu label: the text (or the given replacement text) followed by a
/// tab and the shown key, as in "&New...\tCtrl+N".
std::string MenuLabel(const VCommandInfo& info, std::string_view text = {});

/// The label without mnemonics, key and trailing dots ("Save As"), for tool tips.
std::string PlainLabel(std::string_view text);
