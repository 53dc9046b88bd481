// The application object: start-up and shut-down, document kinds, the profile and its stores.
#pragma once

#include "app/core/ApplicationCore.h"
#include "framework/qt/DocTemplate.h"

#include <QElapsedTimer>
#include <array>
#include <deque>
#include <memory>
#include <string>

class CMainFrame;
class QTimer;
class QWidget;
class VChildFrame;
class VQtShell;
class VShell;
class VQtRenderHost;
class VRenderCommandHost;
class VMaterialPreviewHost;
class VRenderPreviewHost;

/// How the application starts; the defaults are those of the installed program.
struct VApplicationOptions {
    /// The profile file; empty: VELTRAX.INI in the user's configuration directory.
    std::string profilePath;
    /// The directory holding the kind directories; empty: found for the running program.
    std::string appDirectory;
    /// The splash window shows for at least this long (tests set 0 and no splash).
    bool showSplash = true;
    int splashMilliseconds = 3000;
    /// Start-up ends with the New/Open chooser unless a file is to be opened.
    bool showChooser = true;
    /// The file named on the command line (opened in place of the chooser).
    std::string openPath;
    /// Messages and file dialogs go here instead of Qt's boxes (tests); not owned.
    VShell* shell = nullptr;
    /// Where recovery files are kept; empty: the user's data home. An application run with
    /// a shell of its own (a test) keeps none unless this is given.
    std::string recoveryBase;
};

/// The Qt application: the document kinds with their windows, the main frame, the splash,
/// the chooser and the About box around the application's logic (VApplicationCore), which
/// holds the documents, the recent files and the arrangement stores and runs the commands
/// that need no window.
class VApplication : private VApplicationHost {
public:
    explicit VApplication(VApplicationOptions options);
    ~VApplication() override;
    VApplication(const VApplication&) = delete;
    VApplication& operator=(const VApplication&) = delete;

    /// Runs start-up in order: splash, profile, document kinds, the maximised
    /// main frame, then (after the splash time) the chooser or the named file.
    /// False when the main frame could not be made.
    bool Start();
    /// True once start-up has finished (the splash is gone).
    bool IsStarted() const { return started; }

    CMainFrame* MainFrame() const { return mainFrame.get(); }
    /// The application's logic; the command route's last target.
    VApplicationCore& Core() { return core; }
    VShell& Shell() const { return core.Shell(); }
    VProfile& Profile() { return core.Profile(); }
    VRecentFileList& RecentFiles() { return core.RecentFiles(); }
    std::array<VWinSnapshot, 2>& Stores() { return core.Stores(); }
    VDocumentManager& Documents() { return core.Documents(); }
    const std::string& ApplicationDirectory() const { return core.ApplicationDirectory(); }
    /// The directory object documents resolve their file names against.
    const VAppDirectory& AppDirectory() const { return core.AppDirectory(); }
    /// The one shared pseudo-random sequence (stars) and the noise generator built from it.
    VRandom& Random() { return core.Random(); }
    const VNoise& Noise() const { return core.Noise(); }
    /// How camera views render: the progress dialog over the main frame, the finished
    /// picture opened as a document. Made with the main frame (null before Start).
    VRenderCommandHost* RenderHost() const;
    /// How material windows preview their material (null before Start).
    VMaterialPreviewHost* PreviewHost() const;
    /// The numbers of new cameras, lights and forms, shared by every workspace.
    VNewRootCounters& RootCounters() { return core.RootCounters(); }

    /// Adds a document kind (the five standard kinds are added by the constructor).
    VDocTemplate& AddTemplate(VDocTemplate docTemplate);
    std::deque<VDocTemplate>& Templates() { return templates; }
    VDocTemplate* TemplateFor(VMenuKind kind);
    VDocTemplate* TemplateOf(const VDocument* document);

    /// Makes a new document of the kind and opens its windows; null when the kind cannot.
    VDocument* NewDocument(VDocTemplate& docTemplate);
    /// Opens a file (its kind by extension unless given) in windows, or brings
    /// its window to the front when it is open already.
    VDocument* OpenDocumentFile(const std::string& path, const VDocumentType* type = nullptr);
    /// Opens entry i of the recent-file list; an entry that fails to open is removed.
    VDocument* OpenRecentFile(int index);
    /// The New/Open chooser with "Create" or "Open" preselected, then what it asks for.
    void RunChooser(bool createSelected) override;
    /// The open dialog of one kind, starting in its directory; then the file is opened.
    void OpenWithDialog(VDocTemplate& docTemplate);

    /// Asks to save the document when it is modified; true when it may close.
    bool SaveModified(VDocument& document) { return core.SaveModified(document); }
    /// Closes every window of the document and the document, after asking to save.
    bool CloseDocument(VDocument& document) { return core.CloseDocument(document); }
    /// Shut-down: asks to save every modified document (false when cancelled),
    /// closes them and writes the profile.
    bool Exit() { return core.Exit(); }
    /// Writes the recent files and both arrangement stores into the profile file.
    void WriteProfile() { core.WriteProfile(); }

    /// The About box.
    void ShowAbout(QWidget* parent);

private:
    // VApplicationHost
    bool CanShow(const VDocumentType& type) const override;
    void OpenWindows(VDocument& document, bool isNew) override;
    void ActivateDocument(VDocument& document) override;
    void CloseWindowsOf(VDocument& document) override;
    void CloseAllWindows() override;
    void ShowAbout() override;
    void CloseMainWindow() override;

    void AddStandardKinds();
    void FinishStartUp();

    VApplicationOptions options;
    std::unique_ptr<VQtShell> qtShell;
    VApplicationCore core;
    std::deque<VDocTemplate> templates;
    std::unique_ptr<CMainFrame> mainFrame;
    std::unique_ptr<VQtRenderHost> renderHost;
    std::unique_ptr<VRenderPreviewHost> previewHost;
    std::unique_ptr<QWidget> splash;
    QElapsedTimer startTime;
    std::unique_ptr<QTimer> autosaveTimer;
    bool started = false;
};
