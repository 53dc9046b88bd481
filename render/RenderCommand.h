// The Render command of a camera view: the questions, the progress dialog and the job.
#pragma once

#include "render/RenderJob.h"

#include <functional>
#include <memory>
#include <optional>

class CVeltraxDoc;
class VViewTran;

/// The question before every render.
inline constexpr const char* kProceedQuestion = "Ok To Proceed With Rendering?";
/// The question when the workspace has no light (two spaces after the full stop).
inline constexpr const char* kNoLightsQuestion =
    "Warning: There are no lights in this workspace.  Ok To Proceed With Rendering?";

/// What the command needs beyond the view and its workspace.
struct VRenderCommandContext {
    VRenderServices services;
    /// Makes the progress dialog of one render; it stays open after the job until the
    /// user closes it. Null or returning null: the job runs without a dialog.
    std::function<std::shared_ptr<VRenderObserver>()> makeProgress;
    VRenderJobOptions options;
};

/// Runs "Render..." in a view: nothing unless it is a camera view; asks to proceed (and
/// warns when the workspace has no light); shows "Rendering..." and the wait cursor for
/// the whole job; forgets an earlier Escape; renders the view's current camera; opens
/// the picture when the settings ask for it; ends with "Ready". Returns the job's result,
/// or nothing when no render ran.
std::optional<VRenderJobResult> RenderCommand(const VViewTran& view, CVeltraxDoc& workspace,
                                              VRenderCommandContext& context);
