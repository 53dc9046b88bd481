// Import OBJ and Export OBJ in workspace windows.
#include "edit/ObjCommands.h"

#include "edit/ObjExport.h"
#include "edit/ObjImport.h"
#include "edit/ObjReader.h"
#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/Shell.h"
#include "model/AppDirectory.h"
#include "model/Object.h"
#include "model/UpdateHintCode.h"
#include "model/WorkspaceDoc.h"

#include <new>

namespace {
// Runs the Import OBJ and Export OBJ commands from file dialog to status text. Import builds the
// forms apart from the workspace and adds them only once ImportObj has succeeded, so a failed
// import leaves the workspace as it was. Export only reads the workspace.
constexpr const char* kObjFilter = " OBJ Models (*.obj) | *.obj ||";

void Warn(VShell& shell, const std::string& text) {
    shell.MessageBox(text, VMessageButtons::Ok, VMessageIcon::Exclamation);
}
} // namespace

void RunImportObjCommand(CVeltraxDoc& workspace, VShell& shell) {
    VFileDialogRequest request;
    request.open = true;
    request.defaultExtension = "OBJ";
    request.filter = kObjFilter;
    if (!shell.RunFileDialog(request)) return;
    VObjImportResult result;
    try {
        // Declared inside the try block, so the wait cursor is gone before a handler shows its
        // message.
        VWaitCursor wait(shell);
        shell.SetStatusText("Importing " + request.fileName + "...");
        result = ImportObj(request.fileName, workspace, workspace.App());
    } catch (const VObjError& e) {
        Warn(shell, std::string(e.what()) + "\nNothing was imported.");
        shell.SetStatusText("Ready");
        return;
    } catch (const VFileError& e) {
        Warn(shell, FileErrorMessage(e, true));
        shell.SetStatusText("Ready");
        return;
    } catch (const std::bad_alloc&) {
        Warn(shell, "There is not enough memory to import " + request.fileName + ".");
        shell.SetStatusText("Ready");
        return;
    }
    // Leaving here comes before BeginEdit and SetModifiedFlag, so a model without faces creates no
    // undo step.
    if (result.forms.empty()) {
        Warn(shell, request.fileName + " has no faces; nothing was imported.");
        shell.SetStatusText("Ready");
        return;
    }
    // Warnings do not stop the import; they are joined into one message, a line for each.
    if (!result.warnings.empty()) {
        std::string text;
        for (const std::string& w : result.warnings)
            text += w + "\n";
        Warn(shell, text);
    }
    const size_t forms = result.forms.size();
    {
        VWorkspaceEdit edit = workspace.BeginEdit("Import OBJ");
        // release() hands the form over to the workspace; the result keeps only null pointers,
        // which its destructor ignores.
        for (auto& form : result.forms)
            workspace.AddRoot(form.release());
    }
    workspace.SetModifiedFlag();
    workspace.UpdateAllViews(kHintInvalidate, nullptr);
    shell.SetStatusText("Imported " + std::to_string(result.polygons) + " polygons in " +
                        std::to_string(forms) + " forms");
}

void RunExportObjCommand(CVeltraxDoc& workspace, VShell& shell) {
    VFileDialogRequest request;
    request.open = false;
    request.defaultExtension = "OBJ";
    request.filter = kObjFilter;
    std::string title = workspace.GetBaseTitle();
    // Only the last extension is replaced: "house.v2.abc" suggests "house.v2.obj". Without a dot,
    // rfind gives npos and substr keeps the whole title.
    request.fileName = title.substr(0, title.rfind('.')) + ".obj";
    if (!shell.RunFileDialog(request)) return;
    try {
        VWaitCursor wait(shell);
        VObjExportResult r = ExportObj(workspace, workspace.App(), request.fileName);
        shell.SetStatusText("Exported " + std::to_string(r.polygons) + " polygons of " +
                            std::to_string(r.forms) + " forms to " + request.fileName);
    } catch (const VFileError& e) {
        Warn(shell, FileErrorMessage(e, false));
        shell.SetStatusText("Ready");
    }
}
