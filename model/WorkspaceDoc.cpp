// CVeltraxDoc: the .wsp file, view cameras, form files on opening and saving, new-root names.
#include "model/WorkspaceDoc.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/ParallelFor.h"
#include "framework/Shell.h"
#include "model/AppDirectory.h"
#include "model/ArchiveStream.h"
#include "model/Camera.h"
#include "model/FormLoadObserver.h"
#include "model/Object.h"
#include "model/WorkspaceViews.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>
#include <unordered_map>

// Loads, saves, snapshots and empties a workspace: its views, roots, render settings and
// environment, plus the body files of its forms. Loading runs through Serialize, which reads the
// record, settles who owns the view cameras, recounts clones and only then reads the form bodies,
// from disk or from the parts of a snapshot. Saving settles the form file names first, builds the
// record in memory, writes the form files and leaves the workspace file for last. The root list is
// kept off the journal while roots are loaded or cleared, so that neither is recorded as an edit.
VELTRAX_IMPLEMENT_ABSTRACT(CVeltraxDoc, VDocument::classInfo);

namespace {
std::string ToLowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

/// The last component of a name written with '\' or '/' separators.
std::string BaseName(const std::string& fileName) {
    // A name that ends in a separator gives an empty string, which OnSaveDocument replaces with a
    // generated name.
    size_t separator = fileName.find_last_of("\\/");
    return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    // The break goes before each line, so the list starts below the sentence it is appended to.
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}
} // namespace

std::string FormFileUnreadableMessage(const std::string& path) {
    return "Unable to load the external form object " + path + ".";
}

// Works on the text of the paths alone, without touching the disk. With the directory "forms",
// "forms/a.frm" becomes "a.frm" and is inside, while "forms/../x.frm" becomes "../x.frm" and is
// not.
bool IsPathInsideDirectory(const std::string& path, const std::string& directory) {
    if (path.empty() || directory.empty() || VFileRef::HasDriveLetter(path)) return false;
    namespace fs = std::filesystem;
    fs::path file = fs::path(path).lexically_normal();
    fs::path dir = fs::path(directory).lexically_normal();
    if (file.is_absolute() != dir.is_absolute()) return false;
    fs::path relative = file.lexically_relative(dir);
    // An empty result means the paths have no relation that can be written down, and "." is the
    // directory itself; neither names a file inside it.
    if (relative.empty() || relative == ".") return false;
    return *relative.begin() != "..";
}

CVeltraxDoc::CVeltraxDoc(const VAppDirectory& app, VNewRootCounters& counters)
    : app(app), counters(counters) {
    roots.SetJournal(&journal);
}

CVeltraxDoc::~CVeltraxDoc() {
    DeleteContents();
    // DeleteContents ends by giving the list its journal back, so it is taken off once more before
    // the members are destroyed.
    roots.SetJournal(nullptr);
}

void CVeltraxDoc::AddRoot(VRoot* root) {
    roots.AddTail(root);
}

VViewRecord& CVeltraxDoc::AddView() {
    views.push_back(std::make_unique<VViewRecord>());
    return *views.back();
}

void CVeltraxDoc::DeleteContents() {
    // The views refer to cameras among the roots, so they go first.
    views.clear();
    renderLights.RemoveAll();
    // The steps hold elements of these roots: they go first, then the roots
    // leave the journal so that deleting them records nothing.
    ForgetHistory();
    roots.AttachJournal(nullptr);
    roots.DeleteAll();
    roots.SetJournal(&journal);
    name.clear();
    description.clear();
    renderSettings.Release();
    environment.Release();
    // Back to the default names, so that the next workspace does not inherit the file names of the
    // one just cleared.
    renderSettings.SetFileName(GetFileKindInfo(VFileKind::Render).defaultFileName);
    environment.SetFileName(GetFileKindInfo(VFileKind::Environment).defaultFileName);
    editState = VWorkspaceEditState();
    SetPendingPolygon(nullptr);
    pendingAtCut = nullptr;
    pendingOwnerAtCut = nullptr;
    closing = false;
}

bool CVeltraxDoc::OnNewDocument() {
    if (!VDocument::OnNewDocument()) return false;
    for (int kind : {VViewTran::kTop, VViewTran::kFront, VViewTran::kRight, VViewTran::kCamera}) {
        VViewRecord& view = AddView();
        view.viewTran.SetKind(kind);
        // Reset leaves the kind alone, so the kind set just before survives it.
        view.Reset();
    }
    SetModifiedFlag();
    return true;
}

// Shows the message at once while OnOpenDocument has lent its shell; otherwise the message waits
// in loadMessages until TakeLoadMessages fetches it.
void CVeltraxDoc::Report(const std::string& message) {
    if (loadShell)
        loadShell->MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);
    else
        loadMessages.push_back(message);
}

std::vector<std::string> CVeltraxDoc::TakeLoadMessages() {
    // The move empties the member, so each message is handed out once.
    return std::move(loadMessages);
}

bool CVeltraxDoc::OnOpenDocument(const std::string& path, VShell& shell) {
    // Lent for the length of the base call only, so that messages reported during the load appear
    // as boxes; afterwards Report goes back to collecting them.
    loadShell = &shell;
    bool ok = VDocument::OnOpenDocument(path, shell);
    loadShell = nullptr;
    return ok;
}

void CVeltraxDoc::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteString(name);
        ar.WriteString(description);
        // The count is stored in 16 bits; 65536 views would be written as 0 and the reader would
        // take the view records for something else.
        if (views.size() > 0xFFFF) throw VStreamError(VStreamCause::BadIndex);
        ar.WriteWord(uint16_t(views.size()));
        for (auto& view : views)
            view->Serialize(ar);
        roots.SerializeOwned(ar, VRoot::classInfo);
        renderSettings.Serialize(ar);
        environment.Serialize(ar);
        return;
    }
    // Another version leaves an empty workspace, without a message.
    if (ar.ReadWord() != 1) return;
    name = ar.ReadString();
    description = ar.ReadString();
    uint16_t viewCount = ar.ReadWord();
    ar.RequireAvailable(viewCount, 2); // every view record takes at least its version word
    for (uint16_t i = 0; i < viewCount; ++i)
        AddView().Serialize(ar);
    // Loading is no edit: the roots join the journal once everything is read.
    roots.SetJournal(nullptr);
    roots.SerializeOwned(ar, VRoot::classInfo);
    renderSettings.Serialize(ar);
    environment.Serialize(ar);
    // Needs the roots in place: a camera counts as a root's or a view's own depending on whether
    // the root list has taken it.
    ResolveViewCameras(ar);
    // Everything the file created has its owner now; only then are form files read.
    ar.FinishLoad();
    // Comes before the form files, because it clears forms that name themselves as master and
    // LoadFormFiles goes by the master to pick a body.
    RecountClones();
    LoadFormFiles();
    roots.AttachJournal(&journal);
}

// Rebuilds the clone counts from the master links, overwriting whatever count a form held. If B
// and C both have A as master, A gets 2 while B and C get 0.
void CVeltraxDoc::RecountClones() {
    std::unordered_map<const VObject*, int> counts;
    for (VDrawable* root : roots) {
        if (!root->IsKindOf(VObject::classInfo)) continue;
        VObject* form = static_cast<VObject*>(root);
        // A form that is its own master would count as its own clone, so the link is dropped
        // before counting.
        if (form->GetMaster() == form) form->SetMaster(nullptr);
        if (form->GetMaster()) ++counts[form->GetMaster()];
    }
    for (VDrawable* root : roots)
        if (root->IsKindOf(VObject::classInfo)) {
            VObject* form = static_cast<VObject*>(root);
            auto found = counts.find(form);
            form->SetCloneCount(found == counts.end() ? 0 : std::min(found->second, 0x7FFF));
        }
}

// Gives two spellings of one file the same key, for comparison only. Dots and links are resolved
// where the file system allows, and case is folded, so "A.FRM" and "a.frm" in one directory match.
// If resolving fails, the plain path is used.
std::string FormFileKey(const VObject& form, const VAppDirectory& app) {
    std::string path = form.GetFilePath(app);
    std::error_code error;
    std::string canonical = std::filesystem::weakly_canonical(path, error).string();
    if (!error && !canonical.empty()) path = canonical;
    for (char& c : path)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The cast to unsigned char above matters: tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    return path;
}

void CVeltraxDoc::ResolveViewCameras(VArchiveStream& ar) {
    for (auto& view : views) {
        VViewTran& tran = view->viewTran;
        VCamera* camera = tran.GetCamera();
        if (camera == tran.GetOwnCamera()) continue; // the record named no camera
        // Once claimed, the camera is no longer unclaimed, so a second view naming it falls
        // through to the root check and is refused there.
        if (ar.IsUnclaimed(camera)) {
            // Written in full here and listed nowhere else: this view's placeholder.
            ar.ClaimOwnership(camera);
            tran.AdoptOwnCamera(camera);
        } else if (!roots.Contains(camera)) {
            // Another view's placeholder: a view never holds another view's camera.
            throw VStreamError(VStreamCause::BadClass);
        }
    }
}

void CVeltraxDoc::LoadFormFiles() {
    // Each form reads its own file (or snapshot body) into its own objects, so they are
    // read side by side; the messages follow in root order as one after another gives them.
    std::vector<VObject*> forms;
    for (VDrawable* root : roots)
        if (root->IsKindOf(VObject::classInfo)) forms.push_back(static_cast<VObject*>(root));
    // Sized up front with one slot per form, so the parallel readers each write their own element
    // and need no lock. An empty slot means there is nothing to report.
    std::vector<std::string> failed(forms.size()); // the name to report, when not read
    if (formLoadObserver) formLoadObserver->OnFormsListed(forms.size());
    auto read = [&](size_t i) {
        VObject* form = forms[i];
        if (formBodies) {
            // A snapshot holds no part for a clone, so a clone is filled from its master's body.
            // When no part matches, the form is read from its file as in an ordinary load.
            const VObject* source = form->GetMaster() ? form->GetMaster() : form;
            if (const VSnapshotPart* body = FindSnapshotPart(*formBodies, source->GetFileName())) {
                if (!form->LoadFormBody(body->bytes)) failed[i] = source->GetFileName();
                return;
            }
        }
        std::string path;
        if (!form->LoadFormFile(app, path)) failed[i] = path;
    };
    ParallelFor(forms.size(), loadThreads, [&](size_t i) {
        read(i);
        if (formLoadObserver) formLoadObserver->OnFormRead(i, *forms[i]);
    });
    // Reported after the parallel part rather than from the readers, since Report may open a
    // message box or append to a shared list.
    for (const std::string& name : failed)
        if (!name.empty()) Report(FormFileUnreadableMessage(name));
}

bool CVeltraxDoc::OnSaveDocument(const std::string& path, VShell& shell) {
    struct FormFile {
        VObject* form;
        std::string path;
    };
    std::vector<FormFile> formFiles;
    std::vector<std::string> keptFiles, movedFiles, sharedFiles;
    const std::string formDirectory = app.GetKindDirectory(VFileKind::Form);
    const std::string message = FileWorkFailure(
        [&] {
            // Decide every form file first: a moved form's new name must be in the
            // workspace file that follows.
            std::set<std::string> taken, takenKeys;
            for (VDrawable* root : roots) {
                if (!root->IsKindOf(VObject::classInfo)) continue;
                VObject* form = static_cast<VObject*>(root);
                if (form->IsClone()) continue; // a clone shows its master's file
                std::string formPath = form->GetFilePath(app);
                if (form->FormFileUnreadable()) {
                    // What the form holds is not what the file holds: leave the file alone.
                    keptFiles.push_back(formPath);
                    continue;
                }
                if (!IsPathInsideDirectory(formPath, formDirectory)) {
                    // The name came from a workspace file: it may point anywhere. The form
                    // is written into the form directory under its own base name instead.
                    std::string base = BaseName(form->GetFileName());
                    // For example "../other/LAMP.FRM" is cut to "LAMP.FRM". A generated name steps
                    // in when nothing usable remains or when a form handled earlier in this save
                    // already has that path.
                    if (base.empty() || base == "." || base == ".." ||
                        taken.count(VFileRef(VFileKind::Form, base).GetFilePath(app)))
                        base = NextFormFileName();
                    // Built before SetFileName, while the form still knows its old name.
                    movedFiles.push_back("\"" + form->GetFileName() + "\" was saved as \"" + base +
                                         "\"");
                    form->SetFileName(base);
                    formPath = form->GetFilePath(app);
                }
                // Checked after any move above, so a form that has just been given a new place is
                // tested under its new path.
                if (takenKeys.count(FormFileKey(*form, app))) {
                    // Another form of this workspace resolves to the same file: writing
                    // both would leave only the last one. This one gets a file of its own.
                    std::string base = NextFormFileName();
                    sharedFiles.push_back("\"" + form->GetName() + "\" (\"" + form->GetFileName() +
                                          "\") was saved as \"" + base + "\"");
                    // Set at once, because NextFormFileName looks at the names the roots hold; the
                    // next form that needs a name cannot be given this one.
                    form->SetFileName(base);
                    formPath = form->GetFilePath(app);
                }
                taken.insert(formPath);
                takenKeys.insert(FormFileKey(*form, app));
                formFiles.push_back({form, formPath});
            }
            // Built whole in memory before any file is touched, so a failure while serializing
            // leaves the disk as it was.
            std::vector<uint8_t> workspaceBytes = SaveToBytes();
            // The form files go before the workspace file: if one of them fails by throwing, the
            // workspace file on disk is not replaced.
            for (const FormFile& f : formFiles)
                WriteFileAtomically(f.path, f.form->BodyBytes(), KeepsBackup());
            WriteFileAtomically(path, workspaceBytes, KeepsBackup());
            // Reached only when every write has gone through; after a failure the document keeps
            // its path and still counts as modified.
            SetPathName(path);
            SetModifiedFlag(false);
            History().MarkSaved();
        },
        false);
    if (!movedFiles.empty())
        shell.MessageBox("These form files were named outside the form directory " + formDirectory +
                             " and were saved inside it instead:" + JoinLines(movedFiles),
                         VMessageButtons::Ok, VMessageIcon::Information);
    if (!sharedFiles.empty())
        shell.MessageBox("These forms named the same form file as another form of this "
                         "workspace and were saved under new names:" +
                             JoinLines(sharedFiles),
                         VMessageButtons::Ok, VMessageIcon::Information);
    if (!keptFiles.empty())
        shell.MessageBox("These form files could not be read when the workspace was opened, "
                         "so they were not saved over and are left as they were:" +
                             JoinLines(keptFiles),
                         VMessageButtons::Ok, VMessageIcon::Exclamation);
    if (!message.empty()) {
        shell.MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);
        return false;
    }
    return true;
}

bool CVeltraxDoc::HasRootNamed(const std::string& candidate) const {
    return std::any_of(roots.begin(), roots.end(),
                       [&](const VDrawable* root) { return root->GetName() == candidate; });
}

// The counter is the caller's and moves on with every try, so a number is not tried twice in a
// row: if "Cam3" is taken, "Cam4" follows. After 99999 tries the last candidate is returned even
// if it is taken.
std::string CVeltraxDoc::NextRootName(const std::string& prefix, uint32_t& counter) const {
    std::string candidate;
    for (int tries = 0; tries < 99999; ++tries) {
        candidate = prefix + std::to_string(VNewRootCounters::Next(counter));
        if (!HasRootNamed(candidate)) break;
    }
    return candidate;
}

std::string CVeltraxDoc::NextCameraName() {
    return NextRootName("Cam", counters.camera);
}

std::string CVeltraxDoc::NextLightName() {
    return NextRootName("Lht", counters.light);
}

std::string CVeltraxDoc::NextFormFileName() {
    std::string candidate;
    for (int tries = 0; tries < 99999; ++tries) {
        candidate = "FRM" + std::to_string(VNewRootCounters::Next(counters.form)) + ".FRM";
        bool usedByRoot = std::any_of(roots.begin(), roots.end(), [&](const VDrawable* root) {
            return static_cast<const VRoot*>(root)->GetFileName() == candidate;
        });
        // Both checks are needed: a new form can hold a name whose file has not been written yet,
        // and a file can exist that no root here uses.
        if (!usedByRoot && !FileExists(VFileRef(VFileKind::Form, candidate).GetFilePath(app)))
            break;
    }
    return candidate;
}

// The file name "FRM12.FRM" gives the name "frm12". The form is not added to the roots; the caller
// owns it and decides.
std::unique_ptr<VObject> CVeltraxDoc::MakeNewForm() {
    auto form = std::make_unique<VObject>();
    std::string fileName = NextFormFileName();
    std::string formName = ToLowerAscii(fileName.substr(0, fileName.find('.')));
    form->SetFileName(fileName);
    form->SetName(formName);
    form->SetExternalName(formName);
    return form;
}

namespace {
/// The workspace record first, then a form file body per step.
class WorkspaceSnapshot : public VSnapshotJob {
public:
    explicit WorkspaceSnapshot(CVeltraxDoc& workspace) : workspace(workspace) {
        for (VDrawable* root : workspace.Roots())
            if (root->IsKindOf(VObject::classInfo)) {
                auto* form = static_cast<VObject*>(root);
                // A clone's body is its master's, and an unreadable form holds nothing worth
                // keeping, so neither gets a part.
                if (!form->IsClone() && !form->FormFileUnreadable()) forms.push_back(form);
            }
    }
    // Each call does one piece of work and returns true when nothing is left. Two forms take three
    // calls, false, false, true; with no forms the first call already returns true. A further call
    // adds nothing.
    bool Step() override {
        if (parts.empty()) {
            parts.push_back({"document", workspace.SaveToBytes()});
        } else if (next < forms.size()) {
            VObject* form = forms[next++];
            // Filed under the file name, which is the key LoadFormFiles looks for when the
            // snapshot is restored.
            parts.push_back({form->GetFileName(), form->BodyBytes()});
        }
        return next == forms.size();
    }

private:
    CVeltraxDoc& workspace;
    std::vector<VObject*> forms;
    size_t next = 0;
};
} // namespace

// The job keeps a reference to this document and pointers to its forms, so both must stay alive
// until the last step.
std::unique_ptr<VSnapshotJob> CVeltraxDoc::BeginSnapshot() {
    return std::make_unique<WorkspaceSnapshot>(*this);
}

void CVeltraxDoc::RestoreSnapshot(const std::vector<VSnapshotPart>& parts) {
    const VSnapshotPart* document = FindSnapshotPart(parts, "document");
    // Tested before anything is loaded, so parts without a workspace record leave the current
    // contents untouched.
    if (!document) throw VStreamError(VStreamCause::BadClass);
    // Points into the caller's list for this call only, which is why it is cleared both on success
    // and on the way out of an exception; a later load would otherwise look for bodies in a list
    // that may be gone.
    formBodies = &parts;
    try {
        LoadFromBytes(document->bytes);
    } catch (...) {
        formBodies = nullptr;
        throw;
    }
    formBodies = nullptr;
}

void CVeltraxDoc::UpdateAllViews(uint32_t hint, VDrawable* object) {
    // Without a view list the update is dropped, so the document can be used with no windows
    // attached.
    if (viewList) viewList->SendUpdate(hint, object);
}
