// The application's Qt-free logic: the profile and its stores, the open documents, and the
// commands that need no window (New, Open, the recent files, Exit, About).
#pragma once

#include "framework/CommandTarget.h"
#include "framework/DocumentManager.h"
#include "framework/Profile.h"
#include "framework/RecentFileList.h"
#include "framework/WinSnapshot.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"

#include <array>
#include <memory>
#include <string>

class VAutosaver;
class VRecoveryStore;

class VDocument;
struct VDocumentType;
class VShell;

/// What the application's logic asks of the windowing side that runs it (the Qt
/// application, or a test's scripted host).
class VApplicationHost {
public:
    virtual ~VApplicationHost() = default;
    /// True when documents of the kind can be shown in windows.
    virtual bool CanShow(const VDocumentType& type) const = 0;
    /// Opens the windows of a document that was just made (isNew) or opened.
    virtual void OpenWindows(VDocument& document, bool isNew) = 0;
    /// Makes the document's first window the active one.
    virtual void ActivateDocument(VDocument& document) = 0;
    /// Closes every window of the document.
    virtual void CloseWindowsOf(VDocument& document) = 0;
    /// Closes every window, then the documents that never had one.
    virtual void CloseAllWindows() = 0;
    /// The New/Open chooser with "Create" or "Open" preselected, then what it asks for.
    virtual void RunChooser(bool createSelected) = 0;
    /// The About box.
    virtual void ShowAbout() = 0;
    /// Closes the main window; closing it runs Exit.
    virtual void CloseMainWindow() = 0;
};

/// The application without its widgets: holds the shared random sequence and noise, the
/// directory, the profile with the recent files and both arrangement stores, and the
/// documents; runs the application's own commands through the host.
class VApplicationCore : public VCommandTarget {
public:
    /// profilePath empty: VELTRAX.INI in the user's configuration directory; appDirectory
    /// empty: the directory found for the running program.
    VApplicationCore(VApplicationHost& host, VShell& shell, const std::string& profilePath,
                     const std::string& appDirectory);
    ~VApplicationCore() override;
    VApplicationCore(const VApplicationCore&) = delete;
    VApplicationCore& operator=(const VApplicationCore&) = delete;

    VShell& Shell() const { return shell; }
    VProfile& Profile() { return profile; }
    VRecentFileList& RecentFiles() { return recentFiles; }
    std::array<VWinSnapshot, 2>& Stores() { return stores; }
    VDocumentManager& Documents() { return documents; }
    /// The application directory's path, without a trailing "/".
    const std::string& ApplicationDirectory() const { return appDirectoryPath; }
    /// The directory object documents resolve their file names against.
    const VAppDirectory& AppDirectory() const { return appDirectory; }
    /// The one shared pseudo-random sequence (stars) and the noise generator built from it.
    VRandom& Random() { return random; }
    const VNoise& Noise() const { return noise; }
    /// The numbers of new cameras, lights and forms, shared by every workspace.
    VNewRootCounters& RootCounters() { return rootCounters; }

    /// Reads the recent files, the backup setting and both arrangement stores.
    void ReadProfile();
    /// Writes the recent files and both arrangement stores into the profile file, keeping
    /// the keys that others wrote.
    void WriteProfile();

    /// Makes a new document of the kind and opens its windows; null when the kind cannot.
    VDocument* NewDocument(const VDocumentType& type);
    /// Opens a file (its kind by extension unless given) in windows, or brings its window
    /// to the front when it is open already; a kind without windows is refused with a message.
    VDocument* OpenDocumentFile(const std::string& path, const VDocumentType* type = nullptr);
    /// Opens entry i of the recent-file list; an entry that fails to open is removed.
    VDocument* OpenRecentFile(int index);
    /// The open dialog of one kind, starting in its directory; then the file is opened.
    void OpenWithDialog(const VDocumentType& type);

    /// Asks to save the document when it is modified; true when it may close.
    bool SaveModified(VDocument& document);
    /// Closes every window of the document and the document, after asking to save.
    bool CloseDocument(VDocument& document);
    /// Shut-down: asks to save every modified document (false when cancelled), closes
    /// them and writes the profile.
    bool Exit();

    /// Starts keeping recovery files of modified documents below `recoveryBase` (empty: the
    /// user's data home), every [Settings] AutosaveMinutes (default 2; 0 turns it off) or,
    /// when given, every AutosaveSeconds.
    void StartAutosave(const std::string& recoveryBase);
    /// A bounded piece of autosave work; called about ten times a second on the interface thread.
    void AutosaveTick();
    /// Waits until the recovery files handed to the writer are on disk.
    void FlushAutosave();
    /// For each document a session that ended without closing left behind (newer than its
    /// own file): asks whether to recover it. Yes opens it, marked modified, in windows; No
    /// removes its recovery file. Returns the documents recovered.
    int OfferRecovery();

private:
    void RegisterCommands();
    VDocument* Recover(const std::string& recoveryFile);

    VApplicationHost& host;
    VShell& shell;
    // The shared sequence and the noise tables come first: the tables take the
    // sequence's first values before anything else draws from it.
    VRandom random;
    VNoise noise{random};
    std::string appDirectoryPath;
    VAppDirectory appDirectory;
    VNewRootCounters rootCounters;
    VProfile profile;
    VRecentFileList recentFiles;
    std::array<VWinSnapshot, 2> stores;
    VDocumentManager documents;
    std::unique_ptr<VRecoveryStore> recovery;
    std::unique_ptr<VAutosaver> autosaver;
};
