// The camera view's Render command: its questions, status texts, wait cursor and progress window.
#pragma once

#include "framework/FrameWindow.h"
#include "render/RenderJob.h"

#include <optional>
#include <string>

class CVeltraxDoc;
class VCamera;
class VShell;

inline constexpr const char* kRenderQuestion = "Ok To Proceed With Rendering?";
inline constexpr const char* kNoLightsQuestion =
    "Warning: There are no lights in this workspace.  Ok To Proceed With Rendering?";

/// What the Render command needs of the application around it.
class VRenderCommandHost {
public:
    virtual ~VRenderCommandHost() = default;
    /// Creates and shows a progress window, the job's observer. It belongs to the host and
    /// stays open after the command until the user closes it (not while it is busy).
    virtual VRenderObserver& CreateProgressWindow() = 0;
    /// Renders the camera's view of the workspace with the window as the job's observer
    /// (going on with the job ForecastRender prepared for the same view, if any).
    virtual VRenderJobResult RunRender(CVeltraxDoc& workspace, const VCamera& camera,
                                       VRenderObserver& window) = 0;
    /// Prepares the render ahead of the question and gives its expected seconds; none
    /// when this host does not forecast.
    virtual std::optional<double> ForecastRender(CVeltraxDoc& workspace, const VCamera& camera) {
        (void)workspace;
        (void)camera;
        return std::nullopt;
    }
    /// Drops the job ForecastRender prepared (the question was answered Cancel).
    virtual void AbandonRender() {}
};

/// The status text of a render's forecast while the question is up.
std::string ForecastStatusText(double seconds);

/// True for the views the Render command is enabled in: camera views.
bool CanRender(VViewKind kind);

/// The Render command of a view of the workspace showing the camera. In any view but a
/// camera view it does nothing. When the host forecasts, the expected render time is in the
/// status bar while the questions are up. It asks "Ok To Proceed With Rendering?" and, when the
/// workspace has no light, asks again with the warning; either Cancel ends it. Then it shows
/// "Rendering..." and the wait cursor, clears a pending Escape, opens the progress window
/// (busy), runs the job, ends the wait cursor, lets the window be closed, asks the shell to
/// open the picture when the settings ask for it and shows "Ready" (or, when the render had
/// to change settings values it could not use, those warnings). Returns whether the job ran.
bool RenderCommand(VViewKind kind, CVeltraxDoc& workspace, const VCamera& camera, VShell& shell,
                   VRenderCommandHost& host, VRenderJobResult* result = nullptr);
