// The command line's shell: messages go to stderr as one line each.
#pragma once

#include "framework/Shell.h"

#include <string>
#include <vector>

/// Prints every message box as "veltrax-render: <text>" on stderr and answers with the
/// first button; keeps the texts so that callers can tell what went wrong.
class VCliShell : public VShell {
public:
    VMessageAnswer MessageBox(const std::string& text, VMessageButtons buttons,
                              VMessageIcon icon) override;
    void SetStatusText(const std::string&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

    /// Stops printing (the messages are still kept).
    bool quiet = false;
    std::vector<std::string> messages;
};

/// Prints one line "veltrax-render: <text>" on stderr.
void PrintError(const std::string& text);
