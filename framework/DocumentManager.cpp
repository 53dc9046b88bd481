// Creating, opening, saving and closing documents.
#include "framework/DocumentManager.h"

#include "framework/Document.h"
#include "framework/RecentFileList.h"
#include "framework/Shell.h"

#include <algorithm>
#include <filesystem>

// Keeps the registered document types and the open documents, and turns each file command into
// calls on a document plus the shell's dialogs. Opening normalises the path, looks for a document
// that already has it, picks a type, lets a fresh document load the file and takes ownership only
// after that succeeds. Both save commands and the close prompt end in DoSave. Open files are
// recognised by comparing path text, so document paths must be in FullPath form. Each open entry
// points at its type, so a type must outlive its documents.
VDocumentManager::VDocumentManager(VRecentFileList& recentFiles) : recentFiles(recentFiles) {}

// Defined here because destroying the unique_ptr members needs the complete VDocument, which the
// header only declares.
VDocumentManager::~VDocumentManager() = default;

// The type is held through a pointer, so the returned reference and those kept in open entries
// stay valid when the vector grows. untitledCounts gets its entry in the same call because both
// vectors share one index.
VDocumentType& VDocumentManager::AddType(VDocumentType type) {
    types.push_back(std::make_unique<VDocumentType>(std::move(type)));
    untitledCounts.push_back(0);
    return *types.back();
}

VDocumentType* VDocumentManager::FindType(VMenuKind kind) const {
    for (const auto& type : types)
        if (type->menu == kind) return type.get();
    return nullptr;
}

// The first pass may return a type that has no factory yet, so OpenDocumentFile tests IsAvailable
// again before using the result.
const VDocumentType* VDocumentManager::TypeForPath(const std::string& path) const {
    for (const auto& type : types)
        if (type->MatchesExtension(path)) return type.get();
    for (const auto& type : types)
        if (type->IsAvailable()) return type.get();
    return nullptr;
}

const VDocumentType* VDocumentManager::TypeOf(const VDocument* document) const {
    for (const Open& open : documents)
        if (open.document.get() == document) return open.type;
    return nullptr;
}

// Works on the text alone: "/a/b/../c.wsp" becomes "/a/c.wsp", and symbolic links are not
// resolved. An empty path stays empty, which keeps it meaning "untitled" rather than the current
// directory.
std::string VDocumentManager::FullPath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return path;
    return full.lexically_normal().string();
}

VDocument* VDocumentManager::NewDocument(const VDocumentType& type, VShell&) {
    if (!type.IsAvailable() || !type.canCreate) return nullptr;
    std::unique_ptr<VDocument> document = type.createDocument();
    if (!document || !document->OnNewDocument()) return nullptr;
    document->History().SetBudget(undoBudget);
    document->SetKeepBackup(keepBackups);
    // The type is matched by address, and its position selects the counter, so the argument must
    // be an object held in types and not a copy.
    auto it =
        std::find_if(types.begin(), types.end(), [&](const auto& t) { return t.get() == &type; });
    int& count = untitledCounts[it - types.begin()];
    // The counter moves only after OnNewDocument succeeded, so a failed attempt uses up no number.
    // Closing a document does not give its number back.
    document->SetTitle(type.GetDocString(VDocumentType::Field::DocName) + std::to_string(++count));
    documents.push_back({std::move(document), &type});
    return documents.back().document.get();
}

VDocument* VDocumentManager::AdoptDocument(std::unique_ptr<VDocument> document,
                                           const VDocumentType& type) {
    document->SetKeepBackup(keepBackups);
    documents.push_back({std::move(document), &type});
    return documents.back().document.get();
}

VDocument* VDocumentManager::OpenDocumentFile(const std::string& path, VShell& shell,
                                              const VDocumentType* type, bool* alreadyOpen) {
    // Cleared first, so the flag reads false on every path that returns null.
    if (alreadyOpen) *alreadyOpen = false;
    const std::string full = FullPath(path);
    // This comes before the choice of type, so a file that is already open keeps its document even
    // if the caller names another type.
    if (VDocument* open = FindOpenDocument(full)) {
        if (alreadyOpen) *alreadyOpen = true;
        open->OnOpenAgain(shell);
        return open;
    }
    if (!type) type = TypeForPath(full);
    if (!type || !type->IsAvailable()) return nullptr;
    std::unique_ptr<VDocument> document = type->createDocument();
    if (!document) return nullptr;
    document->SetKeepBackup(keepBackups);
    VWaitCursor wait(shell);
    // The document is still owned by the local pointer, so a failed load destroys it and leaves
    // both the open documents and the recent files as they were.
    if (!document->OnOpenDocument(full, shell)) return nullptr;
    document->History().SetBudget(undoBudget);
    document->SetPathName(full);
    recentFiles.Add(full);
    documents.push_back({std::move(document), type});
    return documents.back().document.get();
}

VDocument* VDocumentManager::OpenRecentFile(int index, VShell& shell, bool* alreadyOpen) {
    if (index < 0 || index >= recentFiles.Count()) return nullptr;
    // A copy is needed because a successful open changes the list through Add.
    const std::string path = recentFiles.Path(index);
    VDocument* document = OpenDocumentFile(path, shell, nullptr, alreadyOpen);
    // A failed open never reached Add, so the index still names the same entry.
    if (!document) recentFiles.Remove(index);
    return document;
}

bool VDocumentManager::DoSave(VDocument& document, bool askForName, VShell& shell) {
    std::string path = document.GetPathName();
    if (askForName || path.empty()) {
        const VDocumentType* type = TypeOf(&document);
        VFileDialogRequest request;
        request.open = false;
        if (path.empty()) {
            // A new document proposes its title up to the first character that
            // cannot stand in a file name, with the type's extension.
            std::string name = document.GetBaseTitle();
            // "WSP1" has none of these characters and is kept whole, giving "WSP1.wsp" for a
            // workspace; "My scene" is cut to "My".
            name = name.substr(0, name.find_first_of(" #%;/\\"));
            if (type) name += type->GetDocString(VDocumentType::Field::FilterExt);
            request.fileName = name;
            if (type && !appDirectory.empty())
                request.directory = appDirectory + "/" + type->directory;
        } else {
            request.fileName = path;
            request.directory = std::filesystem::path(path).parent_path().string();
        }
        if (type) {
            request.defaultExtension = type->defaultExtension;
            // For a workspace this builds "Workspace Files (*.wsp)|*.wsp||", the bar-separated
            // form that ParseFileFilter describes.
            request.filter = type->GetDocString(VDocumentType::Field::FilterName) + "|*" +
                             type->GetDocString(VDocumentType::Field::FilterExt) + "||";
        }
        // Cancelling returns before the document or the recent files are touched.
        if (!shell.RunFileDialog(request) || request.fileName.empty()) return false;
        path = FullPath(request.fileName);
    }
    VWaitCursor wait(shell);
    if (!document.OnSaveDocument(path, shell)) return false;
    // Takes the path from the document after the save, since DoSave does not set it itself.
    recentFiles.Add(document.GetPathName());
    return true;
}

bool VDocumentManager::SaveDocument(VDocument& document, VShell& shell) {
    return DoSave(document, false, shell);
}

bool VDocumentManager::SaveDocumentAs(VDocument& document, VShell& shell) {
    return DoSave(document, true, shell);
}

// A Yes whose save fails or whose file dialog is cancelled also gives false, so the caller keeps
// the document open and no changes are lost.
bool VDocumentManager::SaveModified(VDocument& document, VShell& shell) {
    if (!document.IsModified()) return true;
    std::string name =
        document.GetPathName().empty() ? document.GetBaseTitle() : document.GetPathName();
    switch (shell.MessageBox("Save Changes to " + name + "?", VMessageButtons::YesNoCancel,
                             VMessageIcon::Exclamation)) {
    case VMessageAnswer::Yes:
        return DoSave(document, false, shell);
    case VMessageAnswer::No:
        return true;
    default:
        return false;
    }
}

bool VDocumentManager::SaveAllModified(VShell& shell) {
    // Walks a copied list, so the loop does not depend on the member vector while dialogs run.
    // Documents saved before a refusal stay saved.
    for (VDocument* document : Documents())
        if (!SaveModified(*document, shell)) return false;
    return true;
}

// Destroys the document, so the caller's reference is dead afterwards. A document the manager does
// not hold is ignored.
void VDocumentManager::CloseDocument(VDocument& document) {
    std::erase_if(documents, [&](const Open& open) { return open.document.get() == &document; });
}

std::vector<VDocument*> VDocumentManager::Documents() const {
    std::vector<VDocument*> list;
    for (const Open& open : documents)
        list.push_back(open.document.get());
    return list;
}

VDocument* VDocumentManager::FindOpenDocument(const std::string& path) const {
    const std::string full = FullPath(path);
    for (const Open& open : documents)
        if (!open.document->GetPathName().empty() && open.document->GetPathName() == full)
            return open.document.get();
    return nullptr;
}
