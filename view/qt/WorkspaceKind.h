// The workspace document kind: workspace documents, their view windows, and how a new or
// opened workspace opens its windows.
#pragma once

#include "framework/PlacementSource.h"

#include <cstddef>
#include <memory>

class VDocTemplate;
class VRenderCommandHost;
class VShell;
class VWindowHost;

/// What the workspace kind needs of the application that plugs it in; the application
/// implements it (the view layer sits below the application and cannot name it).
class VWorkspaceKindHost {
public:
    virtual ~VWorkspaceKindHost() = default;
    /// The shell for messages and status texts.
    virtual VShell& Shell() = 0;
    /// The main frame's window host, or null before it exists.
    virtual VWindowHost* Windows() = 0;
    /// How camera views render, or null before the main frame exists.
    virtual VRenderCommandHost* RenderHost() = 0;
    /// Shows the mouse's vectors in the placement bar.
    virtual void ShowPlacementValues(const VPlacementVector& absolute,
                                     const VPlacementVector& relative) = 0;
    /// The placement bar's root list takes the active workspace's roots again.
    virtual void RefreshRootList() = 0;
};

/// The most windows an opened workspace shows; records beyond them are kept
/// (and saved again) without a window.
inline constexpr size_t kMaxWorkspaceWindows = 64;

/// Gives the application's workspace kind its view windows and its way of
/// opening them: four windows arranged as a quad view for a new workspace, one
/// per view record (placed as recorded) for an opened one.
void PlugInWorkspaceKind(VDocTemplate& workspace, std::shared_ptr<VWorkspaceKindHost> host);
