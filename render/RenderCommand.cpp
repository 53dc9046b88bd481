// The Render command around the render job.
#include "render/RenderCommand.h"

#include "framework/Shell.h"
#include "render/RenderProgressTexts.h"
#include "render/WorkspaceScene.h"

#include <chrono>
#include <cstdio>

#include <exception>

std::string ForecastStatusText(double seconds) {
    char text[64];
    if (seconds < 60.0)
        std::snprintf(text, sizeof text, "Expected render time: %.1f s", seconds);
    else
        std::snprintf(text, sizeof text, "Expected render time: %s",
                      FormatTimeSpan(std::chrono::seconds(long(seconds + 0.5))).c_str());
    return text;
}

bool CanRender(VViewKind kind) {
    return kind == VViewKind::Camera;
}

bool RenderCommand(VViewKind kind, CVeltraxDoc& workspace, const VCamera& camera, VShell& shell,
                   VRenderCommandHost& host, VRenderJobResult* result) {
    if (!CanRender(kind)) return false;
    const std::optional<double> forecast = host.ForecastRender(workspace, camera);
    if (forecast) shell.SetStatusText(ForecastStatusText(*forecast));
    auto declined = [&] {
        host.AbandonRender();
        if (forecast) shell.SetStatusText("Ready");
        return false;
    };
    if (shell.MessageBox(kRenderQuestion, VMessageButtons::OkCancel, VMessageIcon::Question) !=
        VMessageAnswer::Ok)
        return declined();
    if (!HasLights(workspace) && shell.MessageBox(kNoLightsQuestion, VMessageButtons::OkCancel,
                                                  VMessageIcon::Exclamation) != VMessageAnswer::Ok)
        return declined();

    shell.SetStatusText("Rendering...");
    VRenderJobResult done;
    bool failed = false;
    std::string failure;
    VRenderObserver* window = nullptr;
    {
        VWaitCursor wait(shell);
        window = &host.CreateProgressWindow();
        // An Escape pressed before the job started does not cancel it.
        window->ClearCancelRequest();
        window->SetBusy(true);
        try {
            done = host.RunRender(workspace, camera, *window);
        } catch (const std::exception& e) {
            // The job has released what it loaded; the user learns why there is no picture.
            failed = true;
            failure = e.what();
        }
    }
    window->SetBusy(false);
    if (failed)
        shell.MessageBox("Rendering failed: " + failure, VMessageButtons::Ok,
                         VMessageIcon::Exclamation);
    else if (done.openPicture && done.pictureWritten)
        shell.OpenDocument(done.picturePath); // never an older picture of that name
    // Values the render could not use as given stay in the status bar instead of "Ready".
    std::string status;
    for (const std::string& warning : done.warnings)
        status += (status.empty() ? "" : "  ") + warning;
    shell.SetStatusText(status.empty() ? "Ready" : status);
    if (result) *result = done;
    return true;
}
