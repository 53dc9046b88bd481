// The application's Qt-free logic: profile, documents and the application's own commands.
#include "app/core/ApplicationCore.h"

#include "framework/Autosave.h"
#include "framework/Document.h"
#include "framework/DocumentType.h"
#include "framework/FileError.h"
#include "framework/RecoveryStore.h"
#include "framework/Shell.h"
#include "framework/UndoHistory.h"
#include "model/StreamError.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

// Carries documents from opening to closing and keeps the profile in step. Commands and callers
// come in through the core, which lets the document manager load, save and track documents and
// asks the host for everything that involves windows. ReadProfile has to run before StartAutosave,
// which takes its interval from the loaded profile, and StartAutosave before OfferRecovery, which
// needs the recovery store. Exit undoes this in order: it asks about unsaved work, closes windows,
// drops recovery and writes the profile.
VAppDirectory LocateAppDirectory(const std::string& given) {
    return given.empty() ? VAppDirectory::ForRunningProgram() : VAppDirectory(given);
}

// Strips trailing slashes so that callers can append "/" and a name: "/opt/app//" becomes
// "/opt/app", while a lone "/" stays.
std::string DirectoryPath(const std::string& given) {
    std::string path = given.empty() ? VAppDirectory::ForRunningProgram().GetRoot() : given;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

/// The directory recent-file names are shown relative to.
std::string CurrentDirectory() {
    // The error_code overload does not throw when the current directory no longer exists; the
    // result is then an empty string.
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

} // namespace

// Members are built in the order the header declares them, not the order written here, so
// recentFiles exists before documents receives it.
VApplicationCore::VApplicationCore(VApplicationHost& host, VShell& shell,
                                   const std::string& profilePath, const std::string& appDirectory)
    : host(host), shell(shell), appDirectoryPath(DirectoryPath(appDirectory)),
      appDirectory(LocateAppDirectory(appDirectory)),
      profile(profilePath.empty() ? VProfile::DefaultPath() : profilePath), documents(recentFiles) {
    documents.SetApplicationDirectory(appDirectoryPath);
    RegisterCommands();
}

VApplicationCore::~VApplicationCore() {
    // The writer finishes before the store (and, on a clean exit, its folder) goes.
    autosaver.reset();
    recovery.reset();
}

void VApplicationCore::RegisterCommands() {
    using enum VCommandId;
    Commands().On(FileNew, [this] { host.RunChooser(true); });
    Commands().On(FileOpen, [this] { host.RunChooser(false); });
    // Needs at least VRecentFileList::kSize entries, because the loop below indexes it up to that
    // size.
    const VCommandId mru[] = {FileMru1, FileMru2, FileMru3, FileMru4};
    for (int i = 0; i < VRecentFileList::kSize; ++i) {
        // The index is captured by value, so each command keeps its own. With two recent files,
        // entries 0 and 1 get their names and entries 2 and 3 are hidden.
        Commands().On(
            mru[i], [this, i] { OpenRecentFile(i); },
            [this, i](VCmdUI& ui) {
                // An empty list shows one disabled "Recent File" entry.
                if (i >= recentFiles.Count()) {
                    ui.SetText("Recent File");
                    ui.Enable(false);
                    ui.SetVisible(i == 0);
                    return;
                }
                ui.SetText(recentFiles.MenuText(i, CurrentDirectory()));
            });
    }
    Commands().On(AppExit, [this] { host.CloseMainWindow(); });
    Commands().On(AppAbout, [this] { host.ShowAbout(); });
}

void VApplicationCore::ReadProfile() {
    profile.Load();
    recentFiles.Read(profile);
    // Backups stay on unless the profile holds an explicit 0.
    documents.SetKeepBackups(profile.GetInt("Settings", "BackupOnSave", 1) != 0);
    documents.SetUndoBudget(
        UndoBudgetFromMegabytes(profile.GetInt(kUndoSection, kUndoMemoryKey, 0)));
    for (int k = 0; k < 2; ++k)
        stores[k].Read(profile, k);
}

void VApplicationCore::WriteProfile() {
    // Re-read first so that keys other programs or sessions wrote are kept.
    VProfile current(profile.Path());
    current.Load();
    recentFiles.Write(current);
    // The undo budget is written out so that users find the setting to change.
    if (current.GetInt(kUndoSection, kUndoMemoryKey, 0) <= 0)
        current.WriteInt(kUndoSection, kUndoMemoryKey, kDefaultUndoMegabytes);
    for (int k = 0; k < 2; ++k)
        stores[k].Write(current, k);
    current.Save();
    // The copy in memory takes over the merged keys, so later reads agree with what was handed to
    // Save.
    profile = current;
}

// Returns null before anything is created when the kind has no windows or cannot be created, and
// also when the manager makes no document.
VDocument* VApplicationCore::NewDocument(const VDocumentType& type) {
    if (!host.CanShow(type) || !type.canCreate) return nullptr;
    VDocument* document = documents.NewDocument(type, shell);
    if (!document) return nullptr;
    host.OpenWindows(*document, true);
    return document;
}

VDocument* VApplicationCore::OpenDocumentFile(const std::string& path, const VDocumentType* type) {
    if (!type) type = documents.TypeForPath(path);
    // Checked before loading, so no document is left open without a window to show it.
    if (!type || !host.CanShow(*type)) {
        shell.MessageBox(VDocumentManager::FullPath(path) +
                             "\nThis kind of document cannot be shown in a window yet.",
                         VMessageButtons::Ok, VMessageIcon::Exclamation);
        return nullptr;
    }
    bool already = false;
    // The manager sets already when the file is open; its window is then activated instead of a
    // second set being opened.
    VDocument* document = documents.OpenDocumentFile(path, shell, type, &already);
    if (!document) return nullptr;
    if (already)
        host.ActivateDocument(*document);
    else
        host.OpenWindows(*document, false);
    return document;
}

VDocument* VApplicationCore::OpenRecentFile(int index) {
    if (index < 0 || index >= recentFiles.Count()) return nullptr;
    // Copied because the list can change while the file opens. The failed entry is therefore
    // searched for by path, not by its old index.
    const std::string path = recentFiles.Path(index);
    VDocument* document = OpenDocumentFile(path);
    // An entry that cannot be opened leaves the list.
    if (!document)
        for (int i = 0; i < recentFiles.Count(); ++i)
            if (recentFiles.Path(i) == path) recentFiles.Remove(i);
    return document;
}

void VApplicationCore::OpenWithDialog(const VDocumentType& type) {
    VFileDialogRequest request;
    request.open = true;
    request.directory = appDirectoryPath + "/" + type.directory;
    request.defaultExtension = type.defaultExtension;
    request.filter = type.openFilter;
    if (!shell.RunFileDialog(request)) return;
    // Images open by their own kind; everything else by the file's extension.
    OpenDocumentFile(request.fileName, type.menu == VMenuKind::Image ? &type : nullptr);
}

bool VApplicationCore::SaveModified(VDocument& document) {
    return documents.SaveModified(document, shell);
}

// False means the user cancelled or saving did not go through; the windows are then left as they
// were.
bool VApplicationCore::CloseDocument(VDocument& document) {
    if (!SaveModified(document)) return false;
    host.CloseWindowsOf(document);
    return true;
}

// All questions come before any window closes, so a cancelled exit leaves the session intact with
// autosave still running.
bool VApplicationCore::Exit() {
    if (!documents.SaveAllModified(shell)) return false;
    host.CloseAllWindows();
    // A clean exit leaves nothing to recover.
    autosaver.reset();
    recovery.reset();
    // Shut-down: both arrangement stores (and the recent files) reach the profile.
    WriteProfile();
    return true;
}

// The store is created even when autosave turns out to be off, so OfferRecovery can still find
// files of an earlier session.
void VApplicationCore::StartAutosave(const std::string& recoveryBase) {
    recovery = std::make_unique<VRecoveryStore>(recoveryBase.empty() ? VRecoveryStore::DefaultBase()
                                                                     : recoveryBase);
    // AutosaveSeconds, when given, sets the interval more finely than AutosaveMinutes.
    int seconds = profile.GetInt("Settings", "AutosaveSeconds", 0);
    // With no AutosaveSeconds and 2 minutes this gives 120 seconds; with 0 minutes it gives 0, and
    // no autosaver is made.
    if (seconds <= 0) seconds = 60 * profile.GetInt("Settings", "AutosaveMinutes", 2);
    if (seconds <= 0 || !recovery->IsUsable()) return;
    autosaver = std::make_unique<VAutosaver>(
        *recovery, [this] { return documents.Documents(); },
        [this](const VDocument* d) {
            // Recover compares this same FilterExt with the stored extension to find the kind of a
            // document that has no file yet.
            const VDocumentType* type = documents.TypeOf(d);
            return type ? type->GetDocString(VDocumentType::Field::FilterExt) : std::string();
        },
        std::chrono::seconds(seconds));
}

void VApplicationCore::AutosaveTick() {
    // Half a frame at most: the interface stays smooth while a large workspace is taken.
    if (autosaver) autosaver->Tick(VAutosaver::Clock::now(), std::chrono::milliseconds(8));
}

void VApplicationCore::FlushAutosave() {
    if (autosaver) autosaver->WaitForWrites();
}

int VApplicationCore::OfferRecovery() {
    if (!recovery) return 0;
    int recovered = 0;
    for (const VRecoveryEntry& entry : recovery->FindOrphans()) {
        char when[64] = "";
        std::time_t t = std::time_t(entry.info.savedAt);
        // If the time cannot be converted, the text stays empty and the question is still asked.
        if (std::tm tm{}; localtime_r(&t, &tm))
            std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
        std::string name =
            entry.info.originalPath.empty() ? entry.info.title : entry.info.originalPath;
        VMessageAnswer answer = shell.MessageBox(
            "Veltrax 3D was not closed properly last time. Recover the unsaved changes of " + name +
                " (autosaved " + when + ")?",
            VMessageButtons::YesNo, VMessageIcon::Question);
        // Recover runs only after Yes, and only a document that really came back is counted.
        if (answer == VMessageAnswer::Yes && Recover(entry.path)) ++recovered;
        // The file goes after either answer, so the same question does not return at the next
        // start.
        VRecoveryStore::Discard(entry.path);
    }
    return recovered;
}

VDocument* VApplicationCore::Recover(const std::string& recoveryFile) {
    VRecoveryInfo info;
    std::vector<VSnapshotPart> parts;
    if (!VRecoveryStore::Read(recoveryFile, info, &parts)) return nullptr;
    // The kind by the document's own file, else by the extension kept with the snapshot.
    const VDocumentType* type = nullptr;
    // The loop does not stop at a match, so if several available kinds fit, the last one
    // registered wins.
    for (const auto& t : documents.Types())
        if (t->IsAvailable() &&
            (info.originalPath.empty()
                 ? t->GetDocString(VDocumentType::Field::FilterExt) == info.extension
                 : t->MatchesExtension(info.originalPath)))
            type = t.get();
    if (!type || !host.CanShow(*type) || !type->canCreate) return nullptr;
    std::unique_ptr<VDocument> document = type->createDocument();
    if (!document) return nullptr;
    // Restoring can throw on bad data. The document is still owned by the local pointer here, so a
    // half-restored one is destroyed and never reaches the manager.
    try {
        document->RestoreSnapshot(parts);
    } catch (const std::exception&) {
        shell.MessageBox("The recovery file of " + info.title +
                             " is damaged; it was not recovered.",
                         VMessageButtons::Ok, VMessageIcon::Exclamation);
        return nullptr;
    }
    if (info.originalPath.empty())
        document->SetTitle(info.title);
    else
        document->SetPathName(info.originalPath);
    // Ownership moves to the manager and the local pointer is empty afterwards; use only adopted
    // from here on.
    VDocument* adopted = documents.AdoptDocument(std::move(document), *type);
    host.OpenWindows(*adopted, false);
    // Opening windows counts as a fresh start for some kinds: the changes are unsaved.
    adopted->SetModifiedFlag(true);
    return adopted;
}
