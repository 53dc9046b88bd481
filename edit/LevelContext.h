// VLevelContext: what the level, mode, selection and undo commands work with: the
// workspace, the shell and the window side of the root list and the camera views.
#pragma once

class CVeltraxDoc;
class VCamera;
class VShell;

/// What the level, mode, selection and undo commands ask of the windows beyond update hints (which
/// go through the workspace to its views). The view layer implements it; tests record the calls.
class VLevelHost {
public:
    virtual ~VLevelHost() = default;
    /// The root list window takes the roots' selection again.
    virtual void SyncRootList() {}
    /// The root list window gets the roots again (its enabled state follows the level).
    virtual void RebuildRootList() {}
    /// Every Camera view that looks through the camera is painted again.
    virtual void InvalidateCameraViews(const VCamera*) {}
    /// Every view of the workspace is painted again.
    virtual void InvalidateAllViews() {}
};

/// The workspace, the shell for status texts and messages, and the host.
struct VLevelContext {
    CVeltraxDoc& doc;
    VShell& shell;
    VLevelHost& host;
};

/// The editing levels and modes, as the workspace keeps them.
inline constexpr int kLevelRoot = 0, kLevelPoint = 1, kLevelLayer = 2, kLevelPolygon = 3;
inline constexpr int kModeSelect = 1, kModeScale = 2, kModeRotate = 3, kModeMove = 4;
