// CVeltraxView: one window's view of a workspace, held as its view record plus the
// view's own state, with the view commands.
#pragma once

#include "edit/LevelContext.h"
#include "framework/CommandTarget.h"
#include "framework/FrameWindow.h"
#include "view/EditViews.h"
#include "view/ViewHost.h"
#include "view/ViewPaint.h"

#include <cstdint>
#include <memory>

class CVeltraxDoc;
class VDrawable;
class VPaintInPieces;
class VPaintLayers;
class VShell;
class VSurface;
class VViewRecord;
class VViewMouse;
class VViewTran;
class VWorkspaceViewList;

/// The view of one workspace window. Its projection and grid size live in the
/// workspace's view record for the window (so saving writes them); the grid
/// snap, the thumb-tracking flag and the mouse state are the view's own.
class CVeltraxView : public VCommandTarget, private VLevelHost {
public:
    /// Binds the view to its record of the workspace and to its window. The view
    /// joins the workspace's view list and leaves it when deleted.
    CVeltraxView(CVeltraxDoc& doc, VViewRecord& record, VWorkspaceViewList& views, VViewHost& host,
                 VShell& shell);
    ~CVeltraxView() override;
    CVeltraxView(const CVeltraxView&) = delete;
    CVeltraxView& operator=(const CVeltraxView&) = delete;

    CVeltraxDoc& GetDocument() const { return doc; }
    VViewRecord& Record() const { return record; }
    VViewTran& Tran() const;
    VWorkspaceViewList& Views() const { return views; }
    VViewHost& Host() const { return host; }
    VShell& Shell() const { return shell; }
    /// What the mouse does in the view (ViewMouse.h).
    VViewMouse& Mouse() const { return *mouse; }

    double GetGridSize() const;
    void SetGridSize(double size);
    bool GetGridSnap() const { return gridSnap; }
    void SetGridSnap(bool snap) { gridSnap = snap; }
    bool IsThumbTracking() const { return thumbTracking != 0; }
    void SetThumbTracking(bool flag) { thumbTracking = flag ? 1 : 0; }
    /// Parallel views show the cross-hair cursor over their client area.
    bool UsesCrossHairCursor() const;

    /// Reads the client size into the projection, shows both scroll bars, sets
    /// their ranges to plus and minus half the world width and their positions
    /// to the centre.
    void SyncScrollBars();
    /// The set-up of the views of a new workspace: scroll positions 0, View
    /// Width 200, World Width 1000, ranges -500 to 500, grid 10, the client size.
    void ResetView();
    /// Gives the frame window the placement of the record, then SyncScrollBars:
    /// the view of a window opened for a record read from a file.
    void ApplyRecord();
    /// Stores the frame window's placement in the record (before saving).
    void RecordPlacement();

    /// A size message: the client rectangle becomes (0, 0, width, height) and
    /// the workspace is marked modified.
    void OnSize(int width, int height);
    /// A scroll message with its code (see ViewScroll.h) and thumb position.
    void OnScroll(VViewHost::ScrollBar bar, int code, int thumbPosition);
    /// Paints the view on a prepared surface of the client area and clears the
    /// thumb-tracking flag.
    void OnDraw(VSurface& surface);
    /// The same with the markers' surface from `freshSurface` (drawing off the window's
    /// thread, where the host's surfaces are not to be made).
    void OnDraw(VSurface& surface, const VSurfaceFactory& freshSurface);
    /// Starts the same paint in up to `pieces` pieces, the later ones drawn on `layers` (see
    /// VPaintInPieces), and clears the thumb-tracking flag.
    std::unique_ptr<VPaintInPieces> StartPaint(VSurface& surface, VSurfaceFactory freshSurface,
                                               VPaintLayers* layers, size_t pieces);
    /// Carries out an update hint about an object (or null) of the workspace.
    void OnUpdate(uint32_t hint, VDrawable* object);
    /// Between these calls (they nest) the hints draw on one surface of the
    /// client area, prepared afresh for each hint, instead of a new one each.
    void BeginHintBatch();
    void EndHintBatch();

    /// The view commands.
    void OnViewType();
    void OnViewProperties();
    /// Centres this view on the selection, with or without zoom.
    void OnCenter(bool zoom);
    void OnRedraw();
    void OnNotifyAll();
    /// Opens another window of the workspace that copies this view.
    void OnNewWindow();
    /// Makes this new view a copy of another: type, camera, centre, widths, the
    /// display flag and the grid size (not the grid snap); then SyncScrollBars.
    void CopyFrom(const CVeltraxView& other);
    /// Whether the centring commands have something to centre on.
    bool CanCenter() const;
    /// The Render command: renders the view's current camera when this is a camera view
    /// and the window can render (RenderCommand has the questions and the progress).
    void OnRender();
    /// The Export Metafile command: the view as view.wmf (and view.npm with view.hed) in
    /// the current directory.
    void OnExportMetafile();
    /// The Curved Drag command: the dialog on the workspace's settings, and the
    /// status text when it switched curved drag on or off.
    void OnCurvedDrag();
    /// The kind of the view (Top, Front, Right, Camera).
    VViewKind GetViewKind() const;

private:
    void RegisterCommands();
    // What the level, mode, selection and undo commands ask of the windows.
    void SyncRootList() override;
    void RebuildRootList() override;
    void InvalidateCameraViews(const VCamera* camera) override;
    void InvalidateAllViews() override;

    CVeltraxDoc& doc;
    VViewRecord& record;
    VWorkspaceViewList& views;
    VViewHost& host;
    VShell& shell;
    bool gridSnap = false;
    int16_t thumbTracking = 0;
    VWorkspaceEditViews editViews{views};
    std::unique_ptr<VViewMouse> mouse;
    int hintBatchDepth = 0;
    std::unique_ptr<VSurface> batchSurface;
    VLevelContext levelContext{doc, shell, *this};
};
