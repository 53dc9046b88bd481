// Locating the kind directories of a file and picking the camera to render.
#include "cli/WorkspaceFiles.h"

#include "cli/CliShell.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "model/Camera.h"
#include "model/WorkspaceDoc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
// Leads from a workspace path to an opened document and the camera to render. The directory the
// file lies in decides which application directory the document gets, the document is then opened
// with it, and the camera is picked from the document's views and roots. A file that cannot be
// opened is reported through an exit code and a one-line reason, with a null document.
std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

VAppDirectory AppDirectoryFor(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Made absolute so that a bare name such as A.WSP still has a parent directory to look at.
    fs::path dir = fs::absolute(fs::path(path), ec).parent_path();
    const char* kinds[] = {"WORKSPCE", "FORM",  "RENDER", "ENVIRONM",
                           "MATERIAL", "IMAGE", "TEXTURE"};
    std::string name = Upper(dir.filename().string());
    // The name alone does not decide. For /apps/v/form/A.FRM the name folds to FORM, and /apps/v
    // is returned only if it holds kind directories itself.
    if (std::find(std::begin(kinds), std::end(kinds), name) != std::end(kinds) &&
        VAppDirectory::HoldsKindDirectories(dir.parent_path().string()))
        return VAppDirectory(dir.parent_path().string());
    return VAppDirectory::ForRunningProgram();
}

std::string CannotOpen(const std::string& path, const VFileError& e) {
    return "cannot open " + path + ": " + VFileError::Describe(e.GetCause(), e.Errno());
}

bool ProbeReadable(const std::string& path, int& exitCode, std::string& error) {
    try {
        // The result is dropped at once; the call matters for the VFileError it may throw.
        OpenRegularFile(path);
        return true;
    } catch (const VFileError& e) {
        exitCode = kExitMissingFile;
        error = CannotOpen(path, e);
        return false;
    }
}

std::unique_ptr<CVeltraxDoc> OpenWorkspace(const std::string& path, const VAppDirectory& app,
                                           VNewRootCounters& counters, VShell& shell, int& exitCode,
                                           std::string& error, int threads,
                                           VFormLoadObserver* formObserver) {
    // Probing first keeps an unreadable file (exit code 3) apart from one that is readable but no
    // valid workspace (4).
    if (!ProbeReadable(path, exitCode, error)) return nullptr;
    auto doc = std::make_unique<CVeltraxDoc>(app, counters);
    doc->SetLoadThreads(threads);
    doc->SetFormLoadObserver(formObserver);
    // Messages collect here, so a failure can give its last one as the reason, and only a
    // successful open passes them on to the caller's shell.
    VCliShell quiet;
    quiet.quiet = true;
    if (!doc->OnOpenDocument(path, quiet)) {
        exitCode = kExitDamagedFile;
        error = path + ": " + (quiet.messages.empty() ? "not a workspace" : quiet.messages.back());
        return nullptr;
    }
    // The document outlives this call, so it must not keep the caller's observer.
    doc->SetFormLoadObserver(nullptr);
    // Form files that could not be read are reported; the workspace opens without them.
    for (const std::string& m : quiet.messages)
        shell.MessageBox(m, VMessageButtons::Ok, VMessageIcon::Exclamation);
    for (const std::string& m : doc->TakeLoadMessages())
        shell.MessageBox(m, VMessageButtons::Ok, VMessageIcon::Exclamation);
    exitCode = kExitOk;
    return doc;
}

VCamera* ChooseCamera(CVeltraxDoc& workspace, const std::string& name) {
    auto isRootCamera = [&](const VCamera* camera) {
        return camera && workspace.Roots().Contains(camera);
    };
    // A given name is binding: without a root camera of that name the result is null, not some
    // other camera.
    if (!name.empty()) {
        for (VDrawable* root : workspace.Roots())
            if (root->IsKindOf(VCamera::classInfo) && root->GetName() == name)
                return static_cast<VCamera*>(root);
        return nullptr;
    }
    for (auto& view : workspace.Views())
        if (view->viewTran.IsCameraView() && isRootCamera(view->viewTran.GetCamera()))
            return view->viewTran.GetCamera();
    for (VDrawable* root : workspace.Roots())
        if (root->IsKindOf(VCamera::classInfo)) return static_cast<VCamera*>(root);
    return nullptr;
}
