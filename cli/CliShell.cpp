// Messages of the headless renderer.
#include "cli/CliShell.h"

#include <cstdio>

// Writes messages to stderr as single lines and answers message boxes without a user. Line breaks
// inside a message become spaces, so one message stays one line.
void PrintError(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "veltrax-render: %s\n", line.c_str());
}

VMessageAnswer VCliShell::MessageBox(const std::string& text, VMessageButtons buttons,
                                     VMessageIcon) {
    // Stored before the quiet test, because callers take their error text from here.
    messages.push_back(text);
    if (!quiet) PrintError(text);
    switch (buttons) {
    case VMessageButtons::YesNo:
    case VMessageButtons::YesNoCancel:
        return VMessageAnswer::Yes;
    default:
        return VMessageAnswer::Ok;
    }
}
