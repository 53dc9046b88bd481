// The application object: start-up and shut-down, document kinds, the profile and its stores.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/DocumentManager.h"
#include "framework/Profile.h"
#include "framework/RecentFileList.h"
#include "framework/WinSnapshot.h"
#include "framework/qt/DocTemplate.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"

#include <QElapsedTimer>
#include <array>
#include <deque>
#include <memory>
#include <string>

class CMainFrame;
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
};

/// The application: holds the document kinds, the open documents, the recent
/// files and the two arrangement stores, makes the main frame, and handles
/// the commands that need no window (New, Open, the recent files, Exit, About, Help).
class VApplication : public VCommandTarget {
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
    VShell& Shell() const { return *shell; }
    VProfile& Profile() { return profile; }
    VRecentFileList& RecentFiles() { return recentFiles; }
    std::array<VWinSnapshot, 2>& Stores() { return stores; }
    VDocumentManager& Documents() { return documents; }
    const std::string& ApplicationDirectory() const { return options.appDirectory; }
    /// The directory object documents resolve their file names against.
    const VAppDirectory& AppDirectory() const { return appDirectory; }
    /// The one shared pseudo-random sequence (stars) and the noise generator built from it.
    VRandom& Random() { return random; }
    const VNoise& Noise() const { return noise; }
    /// How camera views render: the progress dialog over the main frame, the finished
    /// picture opened as a document. Made with the main frame (null before Start).
    VRenderCommandHost* RenderHost() const;
    /// How material windows preview their material (null before Start).
    VMaterialPreviewHost* PreviewHost() const;
    /// The numbers of new cameras, lights and forms, shared by every workspace.
    VNewRootCounters& RootCounters() { return rootCounters; }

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
    void RunChooser(bool createSelected);
    /// The open dialog of one kind, starting in its directory; then the file is opened.
    void OpenWithDialog(VDocTemplate& docTemplate);

    /// Asks to save the document when it is modified; true when it may close.
    bool SaveModified(VDocument& document);
    /// Closes every window of the document and the document, after asking to save.
    bool CloseDocument(VDocument& document);
    /// Shut-down: asks to save every modified document (false when cancelled),
    /// closes them and writes the profile.
    bool Exit();
    /// Writes the recent files and both arrangement stores into the profile file.
    void WriteProfile();

    /// The About box.
    void ShowAbout(QWidget* parent);

private:
    void AddStandardKinds();
    void ReadProfile();
    void FinishStartUp();

    // The shared sequence and the noise tables come first: the tables take the
    // sequence's first values before anything else draws from it.
    VRandom random;
    VNoise noise{random};
    VApplicationOptions options;
    VAppDirectory appDirectory;
    VNewRootCounters rootCounters;
    VProfile profile;
    VRecentFileList recentFiles;
    std::array<VWinSnapshot, 2> stores;
    VDocumentManager documents;
    std::deque<VDocTemplate> templates;
    std::unique_ptr<VQtShell> qtShell;
    VShell* shell = nullptr;
    std::unique_ptr<CMainFrame> mainFrame;
    std::unique_ptr<VQtRenderHost> renderHost;
    std::unique_ptr<VRenderPreviewHost> previewHost;
    std::unique_ptr<QWidget> splash;
    QElapsedTimer startTime;
    bool started = false;
    bool profileWritten = false;
};
