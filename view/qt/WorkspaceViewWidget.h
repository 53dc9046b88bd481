// VWorkspaceViewWidget: the window of a workspace view, a scrolling area painting a
// backing picture that the view core draws into.
#pragma once

#include "framework/qt/ViewWindow.h"
#include "view/ViewHost.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>
#include <memory>

class CVeltraxDoc;
class VEditDialogs;
class CVeltraxView;
class VChildFrame;
class VImagePainter;
class VShell;
class VViewRecord;
class VWindowHost;
class VWorkspaceViewList;

/// The widget of one workspace window. It implements the view host for its
/// CVeltraxView: both scroll bars always shown, the client area is the
/// viewport, drawing goes into a backing picture of the viewport's size which
/// a paint only copies to the screen (so inverted drawing between paints works
/// on what is shown), invalidation repaints the picture at the next paint.
class VWorkspaceViewWidget : public QAbstractScrollArea, public VViewWindow, public VViewHost {
    Q_OBJECT
public:
    /// A window for one of the workspace's view records (bound until the window closes).
    VWorkspaceViewWidget(std::shared_ptr<VWorkspaceViewList> views, VViewRecord& record,
                         VShell& shell, VWindowHost& windows, QWidget* parent = nullptr);
    /// The view leaves the workspace's list and its record leaves the workspace.
    ~VWorkspaceViewWidget() override;

    CVeltraxView& View() const { return *view; }
    CVeltraxDoc& Workspace() const;
    /// The picture as the screen shows it, painted first when it is out of date.
    const QImage& Picture();
    /// The frame window around the view, if it has one yet.
    VChildFrame* Frame() const;
    /// From now on the frame's moves, sizes and states go into the record as
    /// they happen (once the window has been placed as the workspace wants it).
    void StartRecordingPlacement();

    // VViewWindow
    QWidget* Widget() override { return this; }
    VDocument& GetDocument() const override;
    VViewKind GetViewKind() const override;
    std::string HelpTopic() const override { return "view.html"; }
    bool OnCommand(VCommandId id) override;
    bool OnUpdateCommand(VCmdUI& ui) override;

    // VViewHost
    int ClientWidth() const override;
    int ClientHeight() const override;
    std::unique_ptr<VSurface> CreateClientSurface() override;
    void Invalidate() override;
    void ShowScrollBars() override;
    void SetScrollRange(ScrollBar bar, int min, int max) override;
    void SetScrollPos(ScrollBar bar, int pos) override;
    VWindowPlacement GetFramePlacement() const override;
    void SetFramePlacement(const VWindowPlacement& placement) override;
    bool RunViewTypeDialog(VViewTypeDialogData& data) override;
    bool RunParallelViewPropertiesDialog(VParallelViewPropertiesData& data) override;
    bool RunCameraViewPropertiesDialog(VCameraViewPropertiesData& data) override;
    CVeltraxView* OpenNewWindow() override;
    VRenderCommandHost* GetRenderHost() override { return renderHost; }
    VEditDialogs* GetEditDialogs() override;
    VClipboard* GetClipboard() override { return clipboard; }
    /// The application's clipboard, which every workspace window shares.
    void SetClipboard(VClipboard* shared) { clipboard = shared; }
    /// How the view renders (the application's render host); null: it cannot.
    void SetRenderHost(VRenderCommandHost* host) { renderHost = host; }
    void SetMouseCapture(bool on) override { captured = on; }
    bool HasMouseCapture() const { return captured; }
    void ShowPlacement(const VPlacementVector& absolute, const VPlacementVector& relative) override;
    void SyncRootList() override;
    void RebuildRootList() override;
    VAddRootChoice RunAddRootChooser(int x, int y) override;
    bool RunCurvedDragDialog(VCurvedDragDialogData& data) override;
    /// Where the placement bar's values go (the main frame's placement bar).
    void SetPlacementSink(std::function<void(const VPlacementVector&, const VPlacementVector&)> f) {
        placementSink = std::move(f);
    }
    /// How the root list window is brought up to date (the main frame's placement bar).
    void SetRootListSink(std::function<void()> f) { rootListSink = std::move(f); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void EnsurePicture();
    /// Draws what a surface still drawing on the picture has queued.
    void DrawQueuedLines();
    /// Repaints this picture and, side by side on the loop pool's threads, the other
    /// out-of-date pictures of the workspace's shown windows that can be drawn with it.
    void RepaintPicturesTogether();
    void OnScrollAction(ScrollBar bar, int action);
    void OnScrollReleased(ScrollBar bar);
    void UpdateCursor();

    std::shared_ptr<VWorkspaceViewList> views;
    VViewRecord& record;
    VShell& shell;
    VWindowHost& windows;
    std::unique_ptr<CVeltraxView> view;
    QImage picture;
    std::weak_ptr<VImagePainter> activePainter;
    VRenderCommandHost* renderHost = nullptr;
    VClipboard* clipboard = nullptr;
    std::unique_ptr<VEditDialogs> editDialogs;
    bool dirty = true;
    bool frameWatched = false;
    bool captured = false;
    std::function<void(const VPlacementVector&, const VPlacementVector&)> placementSink;
    std::function<void()> rootListSink;
};
