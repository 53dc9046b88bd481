// veltrax-render --import-obj and --export-obj.
#include "cli/ObjCommands.h"

#include "cli/CliShell.h"
#include "cli/RenderOptions.h"
#include "cli/WorkspaceFiles.h"
#include "edit/ObjExport.h"
#include "edit/ObjImport.h"
#include "edit/ObjReader.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"

#include <cstdio>
#include <filesystem>

namespace {

// Converts between OBJ models and workspaces for the command line. Both commands check the --out
// extension first, leave the conversion to ImportObj or ExportObj, and turn their file errors into
// a line on stderr and an exit code. The import builds a new workspace in memory and writes the
// workspace file only in the save at the end, so an earlier failure leaves no such file.
std::string Describe(const VFileError& e) {
    return e.what(); // "<path>: <what happened>"
}

// The listed extensions must be lower case with their dot, as only the path's side is lowered. An
// empty path matches none, so a missing --out is refused by the same test.
bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = char(std::tolower((unsigned char)c));
    for (const char* e : extensions)
        if (ext == e) return true;
    return false;
}

} // namespace

int RunImportObj(const VRenderOptions& options) {
    if (!HasExtension(options.out, {".wsp"})) {
        PrintError("--import-obj needs --out NEW.WSP");
        return kExitUsage;
    }
    // Made absolute because a bare new.wsp has no parent to climb. From /srv/inst/WORKSPCE it
    // becomes /srv/inst/WORKSPCE/new.wsp, and two steps up give the installation /srv/inst.
    std::filesystem::path out = std::filesystem::absolute(options.out);
    std::string installation = out.parent_path().parent_path().string();
    if (!VAppDirectory::HoldsKindDirectories(installation)) {
        PrintError(options.out + ": a new workspace must go into the WORKSPCE directory of an "
                                 "installation, beside its FORM and MATERIAL directories");
        return kExitUsage;
    }
    // Checked before the model is read, so an existing workspace is refused without doing the
    // import.
    if (FileExists(out.string())) {
        PrintError(options.out + ": already exists; choose a new name");
        return kExitFailed;
    }
    VAppDirectory app(installation);
    VNewRootCounters counters;
    CVeltraxDoc workspace(app, counters);
    workspace.OnNewDocument();
    VObjImportResult result;
    try {
        result = ImportObj(options.importObj, workspace, app);
    } catch (const VObjError& e) {
        PrintError(std::string(e.what()) + "; nothing was imported");
        return kExitDamagedFile;
    } catch (const VFileError& e) {
        // The import only reads here: a model that cannot be read, whatever the cause (a
        // FIFO, a directory, too large), is an unreadable file.
        PrintError(Describe(e) + "; nothing was imported");
        return kExitMissingFile;
    }
    for (const std::string& w : result.warnings)
        PrintError("warning: " + w);
    if (result.forms.empty()) {
        PrintError(options.importObj + ": the model has no faces; nothing was imported");
        return kExitDamagedFile;
    }
    // AddRoot gets the raw pointer and release gives up ownership, so the entries of result.forms
    // are null after this loop.
    for (auto& form : result.forms)
        workspace.AddRoot(form.release());
    FrameImportedModel(workspace, result.minimum, result.maximum);
    workspace.SetName(out.stem().string());
    VCliShell shell;
    // This shell is not quiet, so any message from the save goes straight to stderr and needs no
    // second print here.
    if (!workspace.OnSaveDocument(out.string(), shell)) return kExitFailed;
    // The form count is the number of roots less two: 5 roots are reported as 3 forms. It is right
    // only while the workspace holds exactly two roots besides the imported ones.
    std::fprintf(stderr,
                 "veltrax-render: imported %zu faces as %zu polygons (%zu split into fans, %zu "
                 "skipped) in %zu forms with %zu materials; wrote %s\n",
                 result.faces, result.polygons, result.fanSplitFaces, result.skippedFaces,
                 workspace.Roots().GetCount() - 2, result.materialFiles.size(),
                 options.out.c_str());
    return kExitOk;
}

int RunExportObj(const VRenderOptions& options) {
    if (!HasExtension(options.out, {".obj"})) {
        PrintError("--export-obj needs --out MODEL.obj");
        return kExitUsage;
    }
    VAppDirectory app = AppDirectoryFor(options.exportObj);
    VCliShell shell;
    VNewRootCounters counters;
    int code = kExitOk;
    std::string error;
    auto workspace = OpenWorkspace(options.exportObj, app, counters, shell, code, error);
    if (!workspace) {
        PrintError(error);
        return code;
    }
    try {
        VObjExportResult r = ExportObj(*workspace, app, options.out);
        std::fprintf(stderr,
                     "veltrax-render: wrote %s (%zu forms, %zu points, %zu polygons) and %s "
                     "(%zu materials)\n",
                     options.out.c_str(), r.forms, r.points, r.polygons, r.mtlPath.c_str(),
                     r.materials);
    } catch (const VFileError& e) {
        // A file error during the export counts as a failed run; trouble with opening the
        // workspace has already returned its own code above.
        PrintError(Describe(e));
        return kExitFailed;
    }
    return kExitOk;
}
