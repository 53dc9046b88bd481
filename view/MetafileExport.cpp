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
#include <vector>

bool ExportViewMetafile(CVeltraxView& view, const std::string& directory, VShell& shell) {
    VMetafileSurface metafile;
    metafile.SetWindowOrg(0, 0);
    metafile.SetWindowExt(1024, 768);
    PrepareSurface(metafile);
    // The view's white paper under the drawing: the picture is the whole window, however
    // far the drawing reaches, for readers that size it by what is drawn as well.
    metafile.FillRect(0, 0, 1024, 768, stock::kWhiteBrush);
    view.OnDraw(metafile);
    const std::filesystem::path dir(directory);
    try {
        const std::vector<uint8_t> body = metafile.Finish();
        const std::vector<uint8_t> header = PlaceableMetafileHeader(0, 0, 5100, 3840, 1000);
        WriteFileAtomically((dir / "view.npm").string(), body);
        WriteFileAtomically((dir / "view.hed").string(), header);
        // The two joined: the placeable metafile other programs open.
        std::vector<uint8_t> placeable = header;
        placeable.insert(placeable.end(), body.begin(), body.end());
        WriteFileAtomically((dir / "view.wmf").string(), placeable);
    } catch (const VFileError& e) {
        shell.MessageBox(FileErrorMessage(e, false), VMessageButtons::Ok,
                         VMessageIcon::Exclamation);
        return false;
    }
    shell.SetStatusText("Saved the current view as view.wmf (and as view.npm with view.hed)");
    return true;
}
