// Export of a workspace view as a placeable Windows metafile.
#include "view/MetafileExport.h"

#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "view/MetafileSurface.h"
#include "view/ViewPaint.h"
#include "view/WorkspaceView.h"

#include <filesystem>

bool ExportViewMetafile(CVeltraxView& view, const std::string& directory, VShell& shell) {
    VMetafileSurface metafile;
    metafile.SetWindowOrg(0, 0);
    metafile.SetWindowExt(1024, 768);
    PrepareSurface(metafile);
    view.OnDraw(metafile);
    const std::filesystem::path dir(directory);
    try {
        WriteFileAtomically((dir / "view.npm").string(), metafile.Finish());
        WriteFileAtomically((dir / "view.hed").string(),
                            PlaceableMetafileHeader(0, 0, 5100, 3840, 1000));
    } catch (const VFileError& e) {
        shell.MessageBox(FileErrorMessage(e, false), VMessageButtons::Ok,
                         VMessageIcon::Exclamation);
        return false;
    }
    shell.SetStatusText("Saved the current view as view.npm and view.hed");
    return true;
}
