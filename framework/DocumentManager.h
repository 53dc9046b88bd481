// The open documents and the framework's file commands: new, open, save, save as, close prompts.
#pragma once

#include "framework/DocumentType.h"
#include "framework/UndoHistory.h"

#include <memory>
#include <string>
#include <vector>

class VDocument;
class VRecentFileList;
class VShell;

/// Owns the document types and every open document, and carries out the file
/// commands with the framework's questions and messages.
class VDocumentManager {
public:
    explicit VDocumentManager(VRecentFileList& recentFiles);
    ~VDocumentManager();
    VDocumentManager(const VDocumentManager&) = delete;
    VDocumentManager& operator=(const VDocumentManager&) = delete;

    /// The directory whose kind directories (WORKSPCE, RENDER, ...) the file dialogs start in.
    void SetApplicationDirectory(std::string dir) { appDirectory = std::move(dir); }
    const std::string& ApplicationDirectory() const { return appDirectory; }
    /// The memory budget of the undo history every new or opened document gets.
    void SetUndoBudget(size_t bytes) { undoBudget = bytes; }
    size_t GetUndoBudget() const { return undoBudget; }

    /// Whether the documents the manager makes and opens keep a backup when saved.
    void SetKeepBackups(bool flag) { keepBackups = flag; }
    bool KeepsBackups() const { return keepBackups; }

    /// Registers a document type; types keep the order in which they were added.
    VDocumentType& AddType(VDocumentType type);
    const std::vector<std::unique_ptr<VDocumentType>>& Types() const { return types; }
    VDocumentType* FindType(VMenuKind kind) const;
    /// The type whose extension the path has (whether or not it can make
    /// documents yet); for other extensions the first type that can make
    /// documents (it reports the file as not its format).
    const VDocumentType* TypeForPath(const std::string& path) const;
    /// The type a document was made by; null for documents the manager does not hold.
    const VDocumentType* TypeOf(const VDocument* document) const;

    /// Makes a new, empty document titled by the type's base name and a running
    /// number ("WSP1"); null when the kind cannot be made.
    VDocument* NewDocument(const VDocumentType& type, VShell& shell);
    /// Opens a file as a document of the given type (by default the one its
    /// extension names). A file that is already open gives its document again
    /// (alreadyOpen is set) after telling it with OnOpenAgain. Null when it could not be opened;
    /// the document layer has shown why. A file that opened goes first in the recent-file list.
    VDocument* OpenDocumentFile(const std::string& path, VShell& shell,
                                const VDocumentType* type = nullptr, bool* alreadyOpen = nullptr);
    /// Opens entry i of the recent-file list; an entry that fails to open is removed.
    VDocument* OpenRecentFile(int index, VShell& shell, bool* alreadyOpen = nullptr);

    /// Takes a document made elsewhere (a recovered one) as an open document of the type.
    VDocument* AdoptDocument(std::unique_ptr<VDocument> document, const VDocumentType& type);
    /// Saves under the document's path, asking for a name when it has none.
    bool SaveDocument(VDocument& document, VShell& shell);
    /// Asks for a name, then saves; the path becomes the new name.
    bool SaveDocumentAs(VDocument& document, VShell& shell);
    /// Before a modified document closes: asks "Save Changes to %1?" (Yes, No,
    /// Cancel); true when it may close (saved, or not to be saved).
    bool SaveModified(VDocument& document, VShell& shell);
    /// SaveModified for every document; false when the user cancelled one.
    bool SaveAllModified(VShell& shell);

    /// Deletes the document (its windows must be gone or going).
    void CloseDocument(VDocument& document);
    /// The open documents in the order they were opened.
    std::vector<VDocument*> Documents() const;
    VDocument* FindOpenDocument(const std::string& path) const;

    /// The absolute, normalised form of a path, as documents and the list keep it.
    static std::string FullPath(const std::string& path);

private:
    bool keepBackups = true;
    struct Open {
        std::unique_ptr<VDocument> document;
        const VDocumentType* type;
    };
    bool DoSave(VDocument& document, bool askForName, VShell& shell);

    VRecentFileList& recentFiles;
    std::string appDirectory;
    size_t undoBudget = VUndoHistory::kDefaultBudget;
    std::vector<std::unique_ptr<VDocumentType>> types;
    std::vector<int> untitledCounts;
    std::vector<Open> documents;
};
