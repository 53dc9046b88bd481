// CVeltraxView: scrolling, sizing, painting, update hints and the view commands.
#include "view/WorkspaceView.h"

#include "edit/CurvedDrag.h"
#include "edit/EditCommands.h"
#include "edit/EditDialogs.h"
#include "edit/LevelsAndModes.h"
#include "edit/ModeCommands.h"
#include "edit/ObjCommands.h"
#include "framework/Shell.h"
#include "framework/Surface.h"
#include "model/Camera.h"
#include "model/ViewRecord.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderCommand.h"
#include "view/CenterOnSelection.h"
#include "view/MetafileExport.h"
#include "view/PaintPieces.h"
#include "view/UpdateHint.h"
#include "view/ViewMouse.h"
#include "view/ViewPaint.h"
#include "view/ViewScroll.h"
#include "view/WorkspaceViewList.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

/// Truncates a dialog value toward zero into the 16-bit range of the record.
int TruncateWidth(double value) {
    // The fraction is dropped, not rounded, so 199.9 gives 199. The callers apply their own lower
    // limit to the result.
    return TruncateToShort(value);
}

} // namespace

// Ties one window to its view record. The projection and the grid size live in the record and are
// read again at each use, so a command or scroll changes them there, sets the host's scroll bars
// to match and invalidates the window, and the next paint picks the values up. Drawing hints take
// a shorter path and draw straight onto a client surface. The view is in the shared list from
// construction to destruction, which is how other views reach it, so the list must outlive it.
CVeltraxView::CVeltraxView(CVeltraxDoc& doc, VViewRecord& record, VWorkspaceViewList& views,
                           VViewHost& host, VShell& shell)
    : doc(doc), record(record), views(views), host(host), shell(shell),
      mouse(std::make_unique<VViewMouse>(*this)) {
    views.Add(this);
    RegisterCommands();
}

CVeltraxView::~CVeltraxView() {
    // Another view's OnNotifyAll walks this list and writes through its pointers, so a destroyed
    // view must not stay in it.
    views.Remove(this);
}

VViewTran& CVeltraxView::Tran() const {
    return record.viewTran;
}

double CVeltraxView::GetGridSize() const {
    return record.gridSize;
}

// Stores the size without asking for a repaint; a caller that wants the new grid seen at once has
// to invalidate the view.
void CVeltraxView::SetGridSize(double size) {
    record.gridSize = size;
}

bool CVeltraxView::UsesCrossHairCursor() const {
    return Tran().IsParallel();
}

// Brings the window in line with the record. The bars run half the world width to either side of
// zero, so a world width of 1000 gives -500 to 500, the same limits OnScroll clamps to.
void CVeltraxView::SyncScrollBars() {
    VViewTran& tran = Tran();
    tran.SetClientRect(0, 0, host.ClientWidth(), host.ClientHeight());
    host.ShowScrollBars();
    const int half = tran.GetWorldWidth() / 2;
    host.SetScrollRange(VViewHost::ScrollBar::Horizontal, -half, half);
    host.SetScrollRange(VViewHost::ScrollBar::Vertical, -half, half);
    host.SetScrollPos(VViewHost::ScrollBar::Horizontal, tran.GetCenterX());
    host.SetScrollPos(VViewHost::ScrollBar::Vertical, tran.GetCenterY());
}

void CVeltraxView::ResetView() {
    VViewTran& tran = Tran();
    host.ShowScrollBars();
    host.SetScrollPos(VViewHost::ScrollBar::Horizontal, 0);
    host.SetScrollPos(VViewHost::ScrollBar::Vertical, 0);
    // The scroll ranges of 500 to either side set below are half of this world width of 1000;
    // change them together.
    tran.SetViewWidth(200);
    tran.SetWorldWidth(1000);
    host.SetScrollRange(VViewHost::ScrollBar::Horizontal, -500, 500);
    host.SetScrollRange(VViewHost::ScrollBar::Vertical, -500, 500);
    record.gridSize = 10.0;
    tran.SetClientRect(0, 0, host.ClientWidth(), host.ClientHeight());
}

void CVeltraxView::ApplyRecord() {
    // The placement goes first because it can change the client size, which SyncScrollBars then
    // reads.
    host.SetFramePlacement(record.placement);
    SyncScrollBars();
}

// The reverse of ApplyRecord: the record's placement is only as recent as the last call of this
// method.
void CVeltraxView::RecordPlacement() {
    record.placement = host.GetFramePlacement();
}

void CVeltraxView::OnSize(int width, int height) {
    Tran().SetClientRect(0, 0, width, height);
    doc.SetModifiedFlag();
}

// Moves the centre along one axis and leaves the other as it is. A code without a target returns
// before anything changes, the modified flag included.
void CVeltraxView::OnScroll(VViewHost::ScrollBar bar, int code, int thumbPosition) {
    VViewTran& tran = Tran();
    const bool horizontal = bar == VViewHost::ScrollBar::Horizontal;
    const int current = horizontal ? tran.GetCenterX() : tran.GetCenterY();
    const int half = tran.GetWorldWidth() / 2;
    const std::optional<int> target =
        ScrollTarget(code, thumbPosition, current, tran.GetViewWidth(), tran.GetWorldWidth());
    if (!target) return;
    // The test uses the target before clamping: at centre 500 in a world 1000 wide and a view 200
    // wide, a line down asks for 520, is clamped to 500 and still repaints. A released scroll box
    // passes even when the centre is unchanged, because the last tracking paint was plain and
    // without markers, and the full picture has to replace it.
    if (*target != current || code == kScrollThumbPosition) {
        const int centre = std::clamp(*target, -half, half);
        host.SetScrollPos(bar, centre);
        // Holds for one paint: StartPaint hands it to the request and clears it.
        if (code == kScrollThumbTrack) thumbTracking = 1;
        if (horizontal)
            tran.SetCenter(centre, tran.GetCenterY());
        else
            tran.SetCenter(tran.GetCenterX(), centre);
        host.Invalidate();
    }
    doc.SetModifiedFlag();
}

void CVeltraxView::OnDraw(VSurface& surface) {
    OnDraw(surface, [this] { return host.CreateClientSurface(); });
}

void CVeltraxView::OnDraw(VSurface& surface, const VSurfaceFactory& freshSurface) {
    std::unique_ptr<VPaintInPieces> paint = StartPaint(surface, freshSurface, nullptr, 1);
    paint->Draw(0);
    paint->Finish();
}

// Sets up a paint from the view's current state and leaves the drawing to the caller, who draws
// the pieces and then calls Finish, as OnDraw does with a single piece.
std::unique_ptr<VPaintInPieces> CVeltraxView::StartPaint(VSurface& surface,
                                                         VSurfaceFactory freshSurface,
                                                         VPaintLayers* layers, size_t pieces) {
    const VPaintRequest request{Tran(), record.gridSize, doc.Roots(), doc.EditState().level,
                                thumbTracking != 0};
    auto paint =
        std::make_unique<VPaintInPieces>(request, surface, std::move(freshSurface), layers, pieces);
    // Cleared only after the request has taken the value. Earlier, tracking paints would never be
    // plain; left set, the paint after the release would lack its markers.
    thumbTracking = 0;
    return paint;
}

// Serves a change in the workspace in one of two ways: a hint that is not a drawing hint repaints
// the whole view, and a drawing hint draws at once on a client surface, either a fresh one or the
// one shared by the current batch.
void CVeltraxView::OnUpdate(uint32_t hint, VDrawable* object) {
    const VViewTran& tran = Tran();
    // A Camera view without a camera of the workspace shows no objects at all.
    if (tran.IsCameraView() && tran.ShowsOwnCamera()) return;
    if (!IsDrawingHint(hint)) {
        host.Invalidate();
        return;
    }
    if (hintBatchDepth > 0) {
        // Made at the first drawing hint, so a batch without any costs no surface. If the host
        // returns none, the next hint of the batch asks again.
        if (!batchSurface) batchSurface = host.CreateClientSurface();
        if (!batchSurface) return;
        // Each hint starts from the state of a fresh surface, as it would unbatched.
        VSurface& surface = *batchSurface;
        surface.SelectPen(stock::kBlackPen);
        surface.SelectBrush(stock::kWhiteBrush);
        surface.SetRasterOp(VRasterOp::Copy);
        surface.SetTextColor({0, 0, 0});
        surface.SetTextAlign({});
        PrepareSurface(surface);
        DrawUpdateHint(tran, surface, doc.Roots(), doc.EditState().level, hint, object);
        return;
    }
    std::unique_ptr<VSurface> surface = host.CreateClientSurface();
    if (!surface) return;
    PrepareSurface(*surface);
    DrawUpdateHint(tran, *surface, doc.Roots(), doc.EditState().level, hint, object);
}

// Batches may nest; each call needs its own EndHintBatch.
void CVeltraxView::BeginHintBatch() {
    ++hintBatchDepth;
}

void CVeltraxView::EndHintBatch() {
    // The shared surface lasts until the outermost batch ends. An end without a begin is ignored,
    // so the depth never falls below zero.
    if (hintBatchDepth > 0 && --hintBatchDepth == 0) batchSurface.reset();
}

void CVeltraxView::OnViewType() {
    VViewTypeDialogData data;
    data.viewType = Tran().GetKind();
    if (!host.RunViewTypeDialog(data)) return;
    // A kind outside the known range is treated like a cancelled dialog.
    if (data.viewType < VViewTran::kTop || data.viewType > VViewTran::kCamera) return;
    // Must be worked out before SetKind overwrites the kind it compares with.
    const bool changed = data.viewType != Tran().GetKind();
    Tran().SetKind(data.viewType);
    if (changed) host.Invalidate();
}

// Runs one of two dialogs, depending on whether the view is parallel or shows a camera. Cancelling
// either leaves the view as it was.
void CVeltraxView::OnViewProperties() {
    VViewTran& tran = Tran();
    if (tran.IsParallel()) {
        VParallelViewPropertiesData data;
        data.viewWidth = tran.GetStoredViewWidth();
        data.worldWidth = tran.GetWorldWidth();
        data.gridSize = record.gridSize;
        data.gridSnap = gridSnap;
        if (!host.RunParallelViewPropertiesDialog(data)) return;
        // Compared before the setters below replace the old values. The width is taken as typed,
        // so 200.5 over a stored 200 repaints although it is stored as 200 again. A new world
        // width alone changes only the scroll ranges, so it asks for no repaint.
        const bool redraw =
            data.viewWidth != double(tran.GetStoredViewWidth()) || data.gridSize != record.gridSize;
        // Every projection divides by the View Width: an entry below 1 keeps it at 1.
        tran.SetViewWidth(std::max(TruncateWidth(data.viewWidth), 1));
        tran.SetWorldWidth(std::max(TruncateWidth(data.worldWidth), 0));
        // Read back from the projection rather than from the entry, so the ranges use the same
        // value as SyncScrollBars and OnScroll.
        const int half = tran.GetWorldWidth() / 2;
        host.SetScrollRange(VViewHost::ScrollBar::Horizontal, -half, half);
        host.SetScrollRange(VViewHost::ScrollBar::Vertical, -half, half);
        record.gridSize = data.gridSize;
        gridSnap = data.gridSnap;
        if (redraw) host.Invalidate();
        doc.SetModifiedFlag();
        return;
    }

    VCameraViewPropertiesData data;
    // Filled in step with data.cameras, so the index the dialog returns finds the matching
    // pointer. Roots that are not cameras are skipped, which is why a position in the root list
    // would not do.
    std::vector<VCamera*> cameras;
    for (VDrawable* root : doc.Roots()) {
        if (!root->IsKindOf(VCamera::classInfo)) continue;
        VCamera* camera = static_cast<VCamera*>(root);
        // The entry of the camera the view shows is chosen (none for its placeholder).
        if (camera == tran.GetCamera()) data.selected = int(cameras.size());
        cameras.push_back(camera);
        data.cameras.push_back(camera->GetName());
    }
    data.displayEditingObjects = tran.ShowsEditingObjects();
    if (!host.RunCameraViewPropertiesDialog(data)) return;
    // An index outside the list, such as that of no selection, gives null, and the view then shows
    // its own placeholder.
    VCamera* chosen = data.selected >= 0 && size_t(data.selected) < cameras.size()
                          ? cameras[size_t(data.selected)]
                          : nullptr;
    // Old and new state are both read through the projection, because a null choice stands for the
    // placeholder and would not compare equal to the camera really shown.
    const VCamera* before = tran.GetCamera();
    const bool flagBefore = tran.ShowsEditingObjects();
    tran.SetCamera(chosen);
    tran.SetShowEditingObjects(data.displayEditingObjects);
    if (tran.GetCamera() != before || tran.ShowsEditingObjects() != flagBefore) host.Invalidate();
}

bool CVeltraxView::CanCenter() const {
    return HasSelectionToCenter(doc.Roots(), doc.EditState().level);
}

// The list holds this view alone; the commands for all views go through views.CenterAll instead.
void CVeltraxView::OnCenter(bool zoom) {
    const bool done = CenterOnSelection(doc, {this}, zoom);
    shell.SetStatusText(CenterStatusText(zoom, false, done));
}

void CVeltraxView::OnRedraw() {
    shell.SetStatusText("Redrawing current view");
    host.Invalidate();
}

// Hands this view's widths, grid, snap and camera to the others, but not its kind or centre: a Top
// view can pass its scale to a Front view, which keeps its direction and position.
void CVeltraxView::OnNotifyAll() {
    shell.SetStatusText("Notifying other views of this view's properties");
    const VViewTran& tran = Tran();
    for (CVeltraxView* other : views.Views()) {
        if (other == this) continue;
        VViewTran& to = other->Tran();
        // Parallel views pass values only to parallel views, and Camera views only to Camera
        // views.
        if (to.IsCameraView() != tran.IsCameraView()) continue;
        // Two views that both show their own placeholder show the same thing.
        const bool sameCamera =
            to.GetCamera() == tran.GetCamera() || (to.ShowsOwnCamera() && tran.ShowsOwnCamera());
        // Decided before the setters below make both sides equal. The world width is left out
        // because it affects only the scroll ranges.
        const bool redraw = to.GetViewWidth() != tran.GetViewWidth() ||
                            other->record.gridSize != record.gridSize ||
                            (tran.IsCameraView() && !sameCamera);
        to.SetWorldWidth(tran.GetWorldWidth());
        const int half = to.GetWorldWidth() / 2;
        other->host.SetScrollRange(VViewHost::ScrollBar::Horizontal, -half, half);
        other->host.SetScrollRange(VViewHost::ScrollBar::Vertical, -half, half);
        to.SetViewWidth(tran.GetViewWidth());
        other->record.gridSize = record.gridSize;
        other->gridSnap = gridSnap;
        // A view never takes another view's placeholder: it shows its own.
        to.SetCamera(tran.ShowsOwnCamera() ? nullptr : tran.GetCamera());
        if (redraw) other->host.Invalidate();
    }
}

void CVeltraxView::OnNewWindow() {
    CVeltraxView* view = host.OpenNewWindow();
    // Without a new view nothing is copied, and the document is not marked as modified.
    if (!view) return;
    view->CopyFrom(*this);
    doc.SetModifiedFlag();
    shell.SetStatusText("New view added");
}

// Takes over everything that decides what the other view shows, so that a new window starts with
// the same picture. The window's placement stays its own.
void CVeltraxView::CopyFrom(const CVeltraxView& other) {
    VViewTran& to = Tran();
    const VViewTran& from = other.Tran();
    to.SetKind(from.GetKind());
    to.SetCamera(from.ShowsOwnCamera() ? nullptr : from.GetCamera());
    to.SetCenter(from.GetCenterX(), from.GetCenterY());
    to.SetViewWidth(from.GetStoredViewWidth());
    to.SetWorldWidth(from.GetStoredWorldWidth());
    to.SetShowEditingObjects(from.ShowsEditingObjects());
    record.gridSize = other.record.gridSize;
    // Snapping starts switched off in the copy, whereas OnNotifyAll passes it on.
    gridSnap = false;
    // Comes last because it reads the world width and centre set above.
    SyncScrollBars();
}

void CVeltraxView::SyncRootList() {
    host.SyncRootList();
}

void CVeltraxView::RebuildRootList() {
    host.RebuildRootList();
}

void CVeltraxView::InvalidateCameraViews(const VCamera* camera) {
    views.InvalidateCameraViews(camera);
}

void CVeltraxView::InvalidateAllViews() {
    views.InvalidateAll();
}

// Binds each command to an action and a test that enables it. The lambdas capture this view and
// look at its state when they run, so the menus follow the selection and mode without registering
// again, but none may run after the view is gone.
void CVeltraxView::RegisterCommands() {
    VCommandMap& map = Commands();
    // The workspace's level, mode, selection and undo commands.
    RegisterModeCommands(map, levelContext);
    const auto always = [](VCmdUI& ui) { ui.Enable(); };
    const auto centring = [this](VCmdUI& ui) { ui.Enable(CanCenter()); };
    map.On(
        VCommandId::ViewType, [this] { OnViewType(); }, always);
    map.On(
        VCommandId::ViewProperties, [this] { OnViewProperties(); }, always);
    map.On(
        VCommandId::ViewCenter, [this] { OnCenter(false); }, centring);
    map.On(
        VCommandId::ViewCenterZoom, [this] { OnCenter(true); }, centring);
    map.On(
        VCommandId::ViewRedraw, [this] { OnRedraw(); }, always);
    map.On(
        VCommandId::FileImportObj, [this] { RunImportObjCommand(doc, shell); }, always);
    map.On(
        VCommandId::FileExportObj, [this] { RunExportObjCommand(doc, shell); }, always);
    map.On(
        VCommandId::ViewNotifyAll, [this] { OnNotifyAll(); }, always);
    map.On(
        VCommandId::WindowNew, [this] { OnNewWindow(); }, always);
    map.On(
        VCommandId::ViewExportMetafile, [this] { OnExportMetafile(); }, always);
    // Needs both a kind of view that can be rendered and a render host; OnRender asks for the host
    // again when the command runs.
    map.On(
        VCommandId::ViewRender, [this] { OnRender(); },
        [this](VCmdUI& ui) { ui.Enable(CanRender(GetViewKind()) && host.GetRenderHost()); });
    // Stays enabled in every state; the check mark tells whether a curve type is active.
    map.On(
        VCommandId::ModeCurvedDrag, [this] { OnCurvedDrag(); },
        [this](VCmdUI& ui) {
            ui.Enable();
            ui.SetCheck(doc.EditState().curveType != kCurveDisable);
        });
    // The workspace's own view commands act on all its views.
    map.On(
        VCommandId::ViewCenterAll, [this] { views.CenterAll(false, shell); }, centring);
    map.On(
        VCommandId::ViewCenterZoomAll, [this] { views.CenterAll(true, shell); }, centring);
    map.On(
        VCommandId::ViewRedrawAll, [this] { views.RedrawAll(shell); }, always);
    // The editing commands, with this window's dialogs and the application's clipboard.
    static VNoEditDialogs noDialogs;
    RegisterEditCommands(
        map,
        [this] {
            VEditDialogs* dialogs = host.GetEditDialogs();
            return VEditContext{doc, shell, dialogs ? *dialogs : noDialogs, editViews,
                                [this] { ChangeMode(levelContext, kModeSelect); }};
        },
        [this] { return host.GetClipboard(); });
}

VViewKind CVeltraxView::GetViewKind() const {
    const int kind = Tran().GetKind();
    // The range is tested before the cast, so 0 or 5 gives None. Kinds 1 to 4 are cast by value,
    // so both enumerations must keep the same numbers.
    return kind >= 1 && kind <= 4 ? VViewKind(kind) : VViewKind::None;
}

void CVeltraxView::OnExportMetafile() {
    std::error_code error;
    // This overload reports failure through the error code instead of throwing; the export then
    // falls back to the relative directory ".".
    std::filesystem::path directory = std::filesystem::current_path(error);
    if (error) directory = ".";
    ExportViewMetafile(*this, directory.string(), shell);
}

void CVeltraxView::OnRender() {
    VRenderCommandHost* renderHost = host.GetRenderHost();
    if (!renderHost) return;
    // The camera is passed by reference, so the projection must have one by this point.
    RenderCommand(GetViewKind(), doc, *Tran().GetCamera(), shell, *renderHost);
}

void CVeltraxView::OnCurvedDrag() {
    const std::string status =
        RunCurvedDragCommand(doc.EditState(), [this](VCurvedDragDialogData& data) {
            return host.RunCurvedDragDialog(data);
        });
    // An empty status leaves the text shown before in place.
    if (!status.empty()) shell.SetStatusText(status);
}
