// What a workspace view's window offers the view core: size, surfaces, invalidation,
// scroll bars, the frame's placement, the view dialogs and new windows.
#pragma once

#include "edit/CurvedDrag.h"
#include "framework/PlacementSource.h"
#include "view/ViewDialogData.h"

#include <memory>

class CVeltraxView;
class VClipboard;
class VEditDialogs;
class VRenderCommandHost;
class VSurface;
struct VWindowPlacement;

/// What the Add chooser (dialog 125) answers.
enum class VAddRootChoice { Cancel, Form, Camera, Light };

/// The window side of a workspace view. The Qt view widget implements it;
/// tests use a fake.
class VViewHost {
public:
    enum class ScrollBar { Horizontal, Vertical };

    virtual ~VViewHost() = default;

    /// The client area's width and height in pixels.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    /// A fresh drawing surface over the client area (as the paint gets one);
    /// what is drawn on it shows when the surface is deleted.
    virtual std::unique_ptr<VSurface> CreateClientSurface() = 0;
    /// Asks for the whole view to be painted again.
    virtual void Invalidate() = 0;
    /// Shows both scroll bars.
    virtual void ShowScrollBars() = 0;
    virtual void SetScrollRange(ScrollBar bar, int min, int max) = 0;
    virtual void SetScrollPos(ScrollBar bar, int pos) = 0;
    /// The placement of the view's frame window, and setting it.
    virtual VWindowPlacement GetFramePlacement() const = 0;
    virtual void SetFramePlacement(const VWindowPlacement& placement) = 0;

    /// The view dialogs; false when the user cancelled.
    virtual bool RunViewTypeDialog(VViewTypeDialogData& data) = 0;
    virtual bool RunParallelViewPropertiesDialog(VParallelViewPropertiesData& data) = 0;
    virtual bool RunCameraViewPropertiesDialog(VCameraViewPropertiesData& data) = 0;
    /// Makes a new frame and view for the same workspace (with a new view
    /// record) and returns its view, or null when no window could be made.
    virtual CVeltraxView* OpenNewWindow() = 0;
    /// How the application renders from a camera view (progress window, opening the
    /// picture); null where the view cannot render.
    virtual VRenderCommandHost* GetRenderHost() { return nullptr; }
    /// The dialogs of the editing commands; null where none can be shown.
    virtual VEditDialogs* GetEditDialogs() { return nullptr; }
    /// The application's clipboard, shared by every workspace; null when there is none.
    virtual VClipboard* GetClipboard() { return nullptr; }

    /// Takes (true) or releases the mouse capture of a drag.
    virtual void SetMouseCapture(bool) {}
    /// Shows an absolute and a relative vector in the placement bar, which shows one of them.
    virtual void ShowPlacement(const VPlacementVector&, const VPlacementVector&) {}
    /// The root list window takes the selection of the roots again.
    virtual void SyncRootList() {}
    /// The root list window gets the roots again (one was added).
    virtual void RebuildRootList() {}
    /// The Add chooser near a client point: Form, Camera, Light or Cancel.
    virtual VAddRootChoice RunAddRootChooser(int, int) { return VAddRootChoice::Cancel; }
    /// The Curved Drag dialog; false when the user cancelled.
    virtual bool RunCurvedDragDialog(VCurvedDragDialogData&) { return false; }
};
