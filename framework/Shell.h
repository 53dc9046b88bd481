// What the core asks of the user-interface shell: messages, status text, the wait
// cursor, the Escape key. The Qt application and the test shell implement it.
#pragma once

#include <string>
#include <vector>

enum class VMessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class VMessageIcon { None, Exclamation, Question, Information, Stop };
enum class VMessageAnswer { Ok, Cancel, Yes, No };

/// A file dialog's settings and, after it ran, the path the user chose.
struct VFileDialogRequest {
    /// Open (the file and its path must exist) or save (asks before replacing a file).
    bool open = true;
    /// The directory the dialog starts in.
    std::string directory;
    /// The proposed file name; the chosen full path afterwards.
    std::string fileName;
    /// Appended when the user types a name without extension ("WSP").
    std::string defaultExtension;
    /// The filters in bar-separated form (" Workspaces (*.wsp) | *.wsp ||").
    std::string filter;
};

/// One line of a contents summary: a label and its value.
struct VContentsLine {
    std::string label;
    std::string value;
    friend bool operator==(const VContentsLine&, const VContentsLine&) = default;
};

class VShell {
public:
    virtual ~VShell() = default;
    /// Shows a modal message box and returns the button the user chose.
    virtual VMessageAnswer MessageBox(const std::string& text, VMessageButtons buttons,
                                      VMessageIcon icon) = 0;
    /// Puts a one-line text into the first pane of the status bar.
    virtual void SetStatusText(const std::string& text) = 0;
    /// Shows or ends the wait cursor (calls nest).
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    /// True while the Escape key is held (polled by long operations).
    virtual bool IsEscapePressed() { return false; }
    /// Runs a file dialog; false when the user cancelled (or no dialog can be shown).
    virtual bool RunFileDialog(VFileDialogRequest&) { return false; }
    /// Shows the read-only contents dialog: a caption and its lines of label and value.
    virtual void ShowContentsDialog(const std::string& /*title*/,
                                    const std::vector<VContentsLine>& /*lines*/) {}
    /// True when the screen shows colours through a palette with more than 7 bits of colour
    /// resolution; pictures are then reduced to a 236-colour palette before they are shown.
    virtual bool HasPaletteDisplay() { return false; }
    /// Opens a file as a document of the type its extension names, in a visible window
    /// (a finished render's picture); false when nothing was opened.
    virtual bool OpenDocument(const std::string& /*path*/) { return false; }
};

/// Shows the wait cursor for the life of the object.
class VWaitCursor {
public:
    explicit VWaitCursor(VShell& shell) : shell(shell) { shell.BeginWaitCursor(); }
    ~VWaitCursor() { shell.EndWaitCursor(); }
    VWaitCursor(const VWaitCursor&) = delete;
    VWaitCursor& operator=(const VWaitCursor&) = delete;

private:
    VShell& shell;
};
