// Document open and save with the fixed failure messages.
#include "framework/Document.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "model/ArchiveStream.h"
#include "model/MemoryFile.h"
#include "model/StreamError.h"

#include <new>

// A document passes through memory on its way to and from disk: opening reads the whole file and
// then deserializes it, and saving serializes everything and then writes the file. FileWorkFailure
// wraps both paths and turns file, stream and memory exceptions into a message, where an empty one
// means success. The modified flag and the saved mark of the undo history must move together,
// because undo and redo work out the flag from that mark. Snapshots reuse the same byte conversion
// without messages, so their stream errors reach the caller.
VELTRAX_IMPLEMENT_ABSTRACT(VDocument, CObject::classInfo);

namespace {
// Takes what follows the last slash: "models/cup.dat" gives "cup.dat". A path without a slash is
// returned whole.
std::string FileTitleOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Fill(std::string text, const std::string& value) {
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}
} // namespace

std::string VDocument::GetTitle() const {
    // The marker is added to a copy, so the stored title never collects stars.
    return modified ? title + "*" : title;
}

void VDocument::SetPathName(const std::string& path) {
    pathName = path;
    title = FileTitleOf(path);
}

bool VDocument::OnNewDocument() {
    history.Clear();
    DeleteContents();
    history.ForgetSaved(); // a new document has never been saved
    modified = false;
    return true;
}

void VDocument::RecordStep(std::unique_ptr<VUndoStep> step) {
    // A null step means nothing was changed, so the document is not marked modified.
    if (!step) return;
    history.Push(std::move(step));
    modified = true;
}

void VDocument::RecordJoinedStep(std::unique_ptr<VUndoStep> step) {
    if (!step) return;
    history.Join(std::move(step));
    modified = true;
}

bool VDocument::Undo() {
    if (!history.Undo()) return false;
    // The flag is worked out anew, not simply cleared. After save, edit and undo the document
    // matches its file and is clean; undoing past the save makes it modified again.
    modified = !history.IsAtSavedState();
    return true;
}

bool VDocument::Redo() {
    if (!history.Redo()) return false;
    modified = !history.IsAtSavedState();
    return true;
}

// Does not empty the document first or touch path, history or flag; OnOpenDocument does that
// around the call.
void VDocument::LoadFromBytes(const std::vector<uint8_t>& bytes) {
    VMemoryFile file(bytes);
    VArchiveStream ar(file, VArchiveStream::Mode::Load);
    Serialize(ar);
    ar.FinishLoad();
}

std::vector<uint8_t> VDocument::SaveToBytes() {
    VMemoryFile file;
    VArchiveStream ar(file, VArchiveStream::Mode::Store);
    Serialize(ar);
    return file.TakeBytes();
}

std::string FileErrorMessage(const VFileError& error, bool loading) {
    const std::string& name = error.Path();
    switch (error.GetCause()) {
    case VFileError::Cause::NotFound:
    case VFileError::Cause::BadPath:
        return Fill("%1\nCannot find this file.\nPlease verify that the correct path and file name "
                    "are given.",
                    name);
    case VFileError::Cause::DiskFull:
        return "Destination disk drive is full.";
    case VFileError::Cause::AccessDenied:
        return loading ? Fill("Unable to read from %1, it is opened by someone else.", name)
                       : Fill("Unable to write to %1, it is read-only or opened by someone else.",
                              name);
    case VFileError::Cause::Io:
        return loading ? Fill("An unexpected error occured while reading %1.", name)
                       : Fill("An unexpected error occured while writing %1.", name);
    case VFileError::Cause::TooLarge:
        // The shift by 20 turns bytes into whole MiB for the message.
        return loading ? Fill("Unable to read %1, the file is larger than " +
                                  std::to_string(kMaxDocumentFileSize >> 20) + " MiB.",
                              name)
                       : Fill("An unexpected error occured while writing %1.", name);
    case VFileError::Cause::NotRegular:
        return loading ? Fill("Unable to read %1, it is not a regular file.", name)
                       : Fill("Unable to write to %1, it is not a regular file.", name);
    }
    // Covers a cause that has no case above.
    return loading ? "Failed to open document." : "Failed to save document.";
}

std::string StreamErrorMessage(const VStreamError& error, bool loading) {
    if (error.IsFormatError()) return "Unexpected file format.";
    return loading ? "Failed to open document." : "Failed to save document.";
}

// Other exception types pass through to the caller. Since "" means success, the texts returned for
// failures must not be empty.
std::string FileWorkFailure(const std::function<void()>& work, bool loading) {
    try {
        work();
        return "";
    } catch (const VFileError& e) {
        return FileErrorMessage(e, loading);
    } catch (const VStreamError& e) {
        return StreamErrorMessage(e, loading);
    } catch (const std::bad_alloc&) {
        return loading ? "Failed to open document." : "Failed to save document.";
    }
}

bool VDocument::OnOpenDocument(const std::string& path, VShell& shell) {
    const std::string message = FileWorkFailure(
        [&] {
            std::vector<uint8_t> bytes = ReadFileBytes(path);
            // The old undo steps belong to the content about to be dropped, so they go with it.
            history.Clear();
            DeleteContents();
            LoadFromBytes(bytes);
            SetPathName(path);
            // Marked only once loading has succeeded, so that undoing back to this point shows the
            // document as clean.
            history.MarkSaved();
            modified = false;
        },
        true);
    if (message.empty()) return true;
    // Loading may have stopped halfway, so the partial content is thrown away before the message
    // is shown.
    history.Clear();
    DeleteContents();
    history.ForgetSaved();
    shell.MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);
    return false;
}

bool VDocument::OnSaveDocument(const std::string& path, VShell& shell) {
    const std::string message = FileWorkFailure(
        [&] {
            // Serializing completes before the file is touched, so an error in it can't damage the
            // existing file.
            std::vector<uint8_t> bytes = SaveToBytes();
            WriteFileAtomically(path, bytes, keepBackup);
            // Path, saved mark and flag change only after the write succeeded. When it throws, the
            // document keeps its old name and stays modified if it was.
            SetPathName(path);
            history.MarkSaved();
            modified = false;
        },
        false);
    if (message.empty()) return true;
    shell.MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);
    return false;
}

namespace {
/// The whole document in one step.
class WholeDocumentSnapshot : public VSnapshotJob {
public:
    explicit WholeDocumentSnapshot(VDocument& document) : document(document) {}
    bool Step() override {
        parts.push_back({"document", document.SaveToBytes()});
        return true;
    }

private:
    // Held by reference, so the document must outlive the job.
    VDocument& document;
};
} // namespace

std::unique_ptr<VSnapshotJob> VDocument::BeginSnapshot() {
    return std::make_unique<WholeDocumentSnapshot>(*this);
}

void VDocument::RestoreSnapshot(const std::vector<VSnapshotPart>& parts) {
    const VSnapshotPart* document = FindSnapshotPart(parts, "document");
    // Thrown before any loading starts, so a snapshot lacking this part leaves the current content
    // as it was.
    if (!document) throw VStreamError(VStreamCause::BadClass);
    LoadFromBytes(document->bytes);
}
