// The main frame's commands without widgets: what each one does and when it is enabled or
// checked, through what the frame offers.
#pragma once

#include <string>

class VApplicationCore;
class VCommandMap;
class VDocument;

/// The control bars that F2, F3 and F4 show and hide.
enum class VControlBar { Placement, Toolbar, StatusBar };

/// What the main frame offers its commands (the Qt main frame, or a test's scripted frame).
class VFrameHost {
public:
    virtual ~VFrameHost() = default;
    /// The document of the active window, or null.
    virtual VDocument* ActiveDocument() const = 0;
    /// True when the document's kind can show one more window.
    virtual bool CanOpenWindowOn(const VDocument& document) const = 0;
    /// Opens one more window on the document.
    virtual void OpenAnotherWindow(VDocument& document) = 0;
    /// True when any document window is open.
    virtual bool HasWindows() const = 0;
    /// Lines the minimised windows up along the bottom of the client area.
    virtual void ArrangeIcons() = 0;
    /// Activates the next or the previous window.
    virtual void ActivateNextWindow(bool forward) = 0;
    virtual bool IsBarVisible(VControlBar bar) const = 0;
    /// Shows or hides a bar (the workspace windows follow the client area's change).
    virtual void ShowControlBar(VControlBar bar, bool show) = 0;
    /// Shows a help page.
    virtual void ShowHelp(const std::string& topic) = 0;
    /// The Shift+F1 mode: the next click shows the help of what it hits.
    virtual void EnterHelpMode() = 0;
    /// The help page of the active window; "" when it names none or there is none.
    virtual std::string ActiveHelpTopic() const = 0;
};

/// Registers the main frame's commands with their rules: Close, Save and Save As need an
/// active document; New Window a document whose kind shows windows; Arrange Icons, Next
/// and Previous Pane open windows; the three bar commands are checked while their bar
/// shows; the help commands open their pages (Help Context that of the active window).
void RegisterFrameCommands(VCommandMap& commands, VFrameHost& frame, VApplicationCore& app);
