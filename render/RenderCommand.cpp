// The camera view's Render command around the render job.
#include "render/RenderCommand.h"

#include "framework/Shell.h"
#include "model/Camera.h"
#include "model/ViewTran.h"
#include "model/WorkspaceDoc.h"
#include "render/WorkspaceScene.h"

#include <optional>

std::optional<VRenderJobResult> RenderCommand(const VViewTran& view, CVeltraxDoc& workspace,
                                              VRenderCommandContext& context) {
    if (!view.IsCameraView() || !view.GetCamera()) return std::nullopt;
    VShell& shell = context.services.shell;
    if (shell.MessageBox(kProceedQuestion, VMessageButtons::OkCancel, VMessageIcon::Question) !=
        VMessageAnswer::Ok)
        return std::nullopt;
    if (!CollectLights(workspace) &&
        shell.MessageBox(kNoLightsQuestion, VMessageButtons::OkCancel, VMessageIcon::Exclamation) !=
            VMessageAnswer::Ok)
        return std::nullopt;

    shell.SetStatusText("Rendering...");
    std::optional<VRenderJobResult> result;
    {
        VWaitCursor wait(shell);
        std::shared_ptr<VRenderObserver> progress =
            context.makeProgress ? context.makeProgress() : nullptr;
        if (progress) {
            progress->ClearCancelRequest();
            progress->SetBusy(true);
        }
        VRenderJob job(workspace, *view.GetCamera(), context.services);
        result = job.Run(progress.get(), context.options);
        if (progress) progress->SetBusy(false);
    }
    if (result->openPicture) shell.OpenDocument(result->picturePath);
    shell.SetStatusText("Ready");
    return result;
}
