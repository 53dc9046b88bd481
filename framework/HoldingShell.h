// A shell that holds its message boxes back until it is told to show them.
#pragma once

#include "framework/Shell.h"

#include <string>
#include <vector>

/// Passes everything on to another shell, except that while holding, message boxes are kept
/// (each answered with its default, Ok) and shown in their order on Release. Work done
/// ahead of a question to the user (a render prepared while "Ok To Proceed" is up) reports
/// through it, so its messages follow the question as they would without the work ahead.
class VHoldingShell : public VShell {
public:
    explicit VHoldingShell(VShell& shell) : shell(shell) {}

    /// Starts holding message boxes back (any held before are dropped).
    void Hold() {
        held.clear();
        holding = true;
    }
    /// Shows the held message boxes in order and stops holding.
    void Release() {
        holding = false;
        std::vector<Held> shown = std::move(held);
        held.clear();
        for (const Held& m : shown)
            shell.MessageBox(m.text, m.buttons, m.icon);
    }
    /// Forgets the held message boxes and stops holding.
    void Drop() {
        holding = false;
        held.clear();
    }
    bool IsHolding() const { return holding; }

    VMessageAnswer MessageBox(const std::string& text, VMessageButtons buttons,
                              VMessageIcon icon) override {
        if (!holding) return shell.MessageBox(text, buttons, icon);
        held.push_back({text, buttons, icon});
        return VMessageAnswer::Ok;
    }
    void SetStatusText(const std::string& text) override { shell.SetStatusText(text); }
    void BeginWaitCursor() override { shell.BeginWaitCursor(); }
    void EndWaitCursor() override { shell.EndWaitCursor(); }
    bool IsEscapePressed() override { return shell.IsEscapePressed(); }
    bool RunFileDialog(VFileDialogRequest& request) override {
        return shell.RunFileDialog(request);
    }
    void ShowContentsDialog(const std::string& title,
                            const std::vector<VContentsLine>& lines) override {
        shell.ShowContentsDialog(title, lines);
    }
    bool HasPaletteDisplay() override { return shell.HasPaletteDisplay(); }
    bool OpenDocument(const std::string& path) override { return shell.OpenDocument(path); }

private:
    struct Held {
        std::string text;
        VMessageButtons buttons;
        VMessageIcon icon;
    };
    VShell& shell;
    std::vector<Held> held;
    bool holding = false;
};
