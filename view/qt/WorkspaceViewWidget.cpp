// VWorkspaceViewWidget: scroll bars, the backing picture, the frame's placement, the view
// dialogs and new windows of a workspace view.
#include "view/qt/WorkspaceViewWidget.h"

#include "edit/qt/CurvedDragDialog.h"
#include "edit/qt/EditDialogsQt.h"
#include "framework/WindowArrangement.h"
#include "framework/qt/ChildFrame.h"
#include "framework/qt/DocTemplate.h"
#include "model/ViewRecord.h"
#include "model/WorkspaceDoc.h"
#include "view/ElementPainter.h"
#include "view/PaintPieces.h"
#include "view/ViewMouse.h"
#include "view/ViewPaint.h"
#include "view/ViewScroll.h"
#include "view/WorkspaceView.h"
#include "view/WorkspaceViewList.h"
#include "view/qt/AddRootChooser.h"
#include "view/qt/ImageSurface.h"
#include "view/qt/PictureLayers.h"
#include "view/qt/ViewDialogs.h"

#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace {

/// The workspace windows there are (made and destroyed on the window thread).
std::vector<VWorkspaceViewWidget*>& LiveWidgets() {
    static std::vector<VWorkspaceViewWidget*> widgets;
    return widgets;
}

/// The show commands of a placement record.
constexpr int16_t kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3, kShowMinimize = 6,
                  kShowMinNoActive = 7;

/// Sizes a window may take from a placement record: big enough to be seen and
/// grabbed, never larger than a big screen.
constexpr int kMinFrameWidth = 120, kMinFrameHeight = 80, kMaxFrameExtent = 8192;

} // namespace

VWorkspaceViewWidget::VWorkspaceViewWidget(std::shared_ptr<VWorkspaceViewList> viewList,
                                           VViewRecord& record, VShell& shell, VWindowHost& windows,
                                           QWidget* parent)
    : QAbstractScrollArea(parent), views(std::move(viewList)), record(record), shell(shell),
      windows(windows) {
    view = std::make_unique<CVeltraxView>(views->GetDocument(), record, *views, *this, shell);
    LiveWidgets().push_back(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMinimumSize(60, 40);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button show the mouse's world position in the placement bar.
    viewport()->setMouseTracking(true);
    for (ScrollBar bar : {ScrollBar::Horizontal, ScrollBar::Vertical}) {
        QScrollBar* q = bar == ScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        q->setSingleStep(1);
        connect(q, &QScrollBar::actionTriggered, this,
                [this, bar](int action) { OnScrollAction(bar, action); });
        connect(q, &QScrollBar::sliderReleased, this, [this, bar] { OnScrollReleased(bar); });
    }
    UpdateCursor();
}

VWorkspaceViewWidget::~VWorkspaceViewWidget() {
    // (The frame forgets this widget as its event filter by itself.)
    std::erase(LiveWidgets(), this);
    CVeltraxDoc& doc = views->GetDocument();
    view.reset();
    // The window is gone: so is its record (saving writes the windows there are).
    auto& records = doc.Views();
    std::erase_if(records,
                  [this](const std::unique_ptr<VViewRecord>& r) { return r.get() == &record; });
}

CVeltraxDoc& VWorkspaceViewWidget::Workspace() const {
    return views->GetDocument();
}

VDocument& VWorkspaceViewWidget::GetDocument() const {
    return views->GetDocument();
}

VViewKind VWorkspaceViewWidget::GetViewKind() const {
    const int kind = view->Tran().GetKind();
    return kind >= 1 && kind <= 4 ? VViewKind(kind) : VViewKind::None;
}

VChildFrame* VWorkspaceViewWidget::Frame() const {
    return qobject_cast<VChildFrame*>(parentWidget());
}

bool VWorkspaceViewWidget::OnCommand(VCommandId id) {
    return view->OnCommand(id);
}

bool VWorkspaceViewWidget::OnUpdateCommand(VCmdUI& ui) {
    return view->OnUpdateCommand(ui);
}

// ---- the client area and its picture

int VWorkspaceViewWidget::ClientWidth() const {
    return viewport()->width();
}

int VWorkspaceViewWidget::ClientHeight() const {
    return viewport()->height();
}

void VWorkspaceViewWidget::EnsurePicture() {
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    if (picture.size() == size) return;
    // A picture being drawn on keeps its size until its surfaces are gone.
    if (!activePainter.expired()) return;
    picture = QImage(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    dirty = true;
}

std::unique_ptr<VSurface> VWorkspaceViewWidget::CreateClientSurface() {
    EnsurePicture();
    std::shared_ptr<VImagePainter> painter = activePainter.lock();
    if (!painter) {
        painter = std::make_shared<VImagePainter>(picture);
        activePainter = painter;
    }
    viewport()->update();
    return std::make_unique<VImageSurface>(std::move(painter));
}

void VWorkspaceViewWidget::RepaintPicturesTogether() {
    // A workspace opened with four views of a million polygons draws them in the time of
    // one. Drawing only reads the roots at the Root level with one Camera view at a time.
    std::vector<VWorkspaceViewWidget*> batch{this};
    CVeltraxDoc& doc = Workspace();
    if (doc.EditState().level == 0) {
        bool camera = view->Tran().IsCameraView();
        for (VWorkspaceViewWidget* other : LiveWidgets()) {
            if (other == this || &other->Workspace() != &doc || !other->dirty ||
                !other->isVisible() || !other->activePainter.expired())
                continue;
            if (other->view->Tran().IsCameraView()) {
                if (camera) continue;
                camera = true;
            }
            other->EnsurePicture();
            if (other->activePainter.expired()) batch.push_back(other);
        }
    }
    if (batch.size() > 1) PrepareConcurrentDraw(doc.Roots());
    // Each view's roots are drawn in pieces besides, on layers over its picture.
    struct Drawing {
        std::shared_ptr<VImagePainter> painter;
        std::unique_ptr<VImageSurface> surface;
        std::unique_ptr<VPictureLayers> layers;
        std::unique_ptr<VPaintInPieces> paint;
    };
    std::vector<Drawing> drawings(batch.size());
    std::vector<VPaintInPieces*> paints;
    for (size_t i = 0; i < batch.size(); ++i) {
        VWorkspaceViewWidget* w = batch[i];
        Drawing& d = drawings[i];
        w->dirty = false;
        // Lines a surface still alive has queued belong under the new picture, not over it.
        w->DrawQueuedLines();
        w->picture.fill(Qt::white);
        d.painter = std::make_shared<VImagePainter>(w->picture);
        w->activePainter = d.painter;
        d.surface = std::make_unique<VImageSurface>(d.painter);
        PrepareSurface(*d.surface);
        const size_t pieces = PiecesPerView(
            batch.size(), size_t(w->picture.width()) * size_t(w->picture.height()) * sizeof(QRgb));
        d.layers = std::make_unique<VPictureLayers>(d.painter, pieces);
        d.paint = w->view->StartPaint(
            *d.surface, [painter = d.painter] { return std::make_unique<VImageSurface>(painter); },
            d.layers.get(), pieces);
        paints.push_back(d.paint.get());
    }
    DrawSideBySide(paints);
    drawings.clear(); // the pictures are finished before they are shown
    for (VWorkspaceViewWidget* w : batch) {
        w->UpdateCursor();
        if (w != this) w->viewport()->update();
    }
}

const QImage& VWorkspaceViewWidget::Picture() {
    EnsurePicture();
    if (dirty) RepaintPicturesTogether();
    // A mouse drag's surface may still be drawing: what it drew is shown too.
    DrawQueuedLines();
    return picture;
}

void VWorkspaceViewWidget::DrawQueuedLines() {
    if (std::shared_ptr<VImagePainter> painter = activePainter.lock()) painter->DrawQueuedLines();
}

void VWorkspaceViewWidget::Invalidate() {
    dirty = true;
    viewport()->update();
}

void VWorkspaceViewWidget::paintEvent(QPaintEvent* event) {
    const QImage& shown = Picture();
    QPainter painter(viewport());
    painter.drawImage(event->rect(), shown, event->rect());
}

void VWorkspaceViewWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    EnsurePicture();
    // Only a real change of size is a change of the view (showing and laying
    // out a window sends sizes it already has).
    const VViewTran& tran = view->Tran();
    if (ClientWidth() != tran.GetClientRight() || ClientHeight() != tran.GetClientBottom()) {
        view->OnSize(ClientWidth(), ClientHeight());
        Invalidate();
    }
}

void VWorkspaceViewWidget::scrollContentsBy(int, int) {
    // Scrolling moves the view's centre; the view redraws itself.
}

void VWorkspaceViewWidget::UpdateCursor() {
    viewport()->setCursor(view->UsesCrossHairCursor() ? Qt::CrossCursor : Qt::ArrowCursor);
}

// ---- scroll bars

void VWorkspaceViewWidget::ShowScrollBars() {
    horizontalScrollBar()->show();
    verticalScrollBar()->show();
}

void VWorkspaceViewWidget::SetScrollRange(ScrollBar bar, int min, int max) {
    QScrollBar* q = bar == ScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    q->setRange(min, max);
    // The scroll box shows how much of the world the window shows.
    q->setPageStep(std::clamp(view->Tran().GetViewWidth(), 1, std::max(1, max - min)));
}

void VWorkspaceViewWidget::SetScrollPos(ScrollBar bar, int pos) {
    QScrollBar* q = bar == ScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    q->setSliderPosition(pos);
    if (!q->isSliderDown()) q->setValue(pos);
}

void VWorkspaceViewWidget::OnScrollAction(ScrollBar bar, int action) {
    QScrollBar* q = bar == ScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = kScrollLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = kScrollLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = kScrollPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = kScrollPageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = kScrollTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = kScrollBottom;
        break;
    case QAbstractSlider::SliderMove:
        code = kScrollThumbTrack;
        break;
    default:
        return;
    }
    view->OnScroll(bar, code, q->sliderPosition());
    // The bar shows the view's centre, whatever step the bar had in mind.
    const VViewTran& tran = view->Tran();
    q->setSliderPosition(bar == ScrollBar::Horizontal ? tran.GetCenterX() : tran.GetCenterY());
}

void VWorkspaceViewWidget::OnScrollReleased(ScrollBar bar) {
    QScrollBar* q = bar == ScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    view->OnScroll(bar, kScrollThumbPosition, q->sliderPosition());
}

// ---- the frame's placement

void VWorkspaceViewWidget::StartRecordingPlacement() {
    if (!frameWatched && parentWidget()) {
        parentWidget()->installEventFilter(this);
        frameWatched = true;
    }
    view->RecordPlacement();
}

bool VWorkspaceViewWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && view) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)
            view->RecordPlacement();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

VWindowPlacement VWorkspaceViewWidget::GetFramePlacement() const {
    VWindowPlacement placement = record.placement;
    VChildFrame* frame = Frame();
    if (!frame) return placement;
    placement.length = 22;
    placement.showCommand = frame->isMinimized()   ? kShowMinimized
                            : frame->isMaximized() ? kShowMaximized
                                                   : kShowNormal;
    VRect normal = frame->GetNormalRect();
    if (normal.Width() <= 0 || normal.Height() <= 0) {
        const QRect g = frame->geometry();
        normal = {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
    placement.normalLeft = int16_t(std::clamp(normal.left, -32768, 32767));
    placement.normalTop = int16_t(std::clamp(normal.top, -32768, 32767));
    placement.normalRight = int16_t(std::clamp(normal.right, -32768, 32767));
    placement.normalBottom = int16_t(std::clamp(normal.bottom, -32768, 32767));
    return placement;
}

void VWorkspaceViewWidget::SetFramePlacement(const VWindowPlacement& placement) {
    VChildFrame* frame = Frame();
    if (!frame) return;
    frame->ShowRestored();
    // A record without a normal rectangle (one that kept its defaults because it
    // was of another version) leaves the window where it was made; any other
    // rectangle from a file keeps a size that can be seen and grabbed and opens
    // inside the client area (a file recorded on a larger screen would hide the
    // window's edges and scroll bars).
    if (placement.normalRight > placement.normalLeft &&
        placement.normalBottom > placement.normalTop) {
        VSize client;
        if (QMdiArea* area = frame->mdiArea()) {
            const QSize size = area->viewport()->size();
            client = {size.width(), size.height()};
        }
        const auto limit = [](int v) { return std::clamp(v, -kMaxFrameExtent, kMaxFrameExtent); };
        const VRect recorded{limit(placement.normalLeft), limit(placement.normalTop),
                             limit(placement.normalRight), limit(placement.normalBottom)};
        frame->MoveWindow(KeepInsideClient(recorded, client, {kMinFrameWidth, kMinFrameHeight}));
    }
    switch (placement.showCommand) {
    case kShowMinimized:
    case kShowMinimize:
    case kShowMinNoActive:
        frame->ShowMinimized();
        break;
    case kShowMaximized:
        frame->showMaximized();
        break;
    default:
        break;
    }
}

// ---- dialogs and new windows

VEditDialogs* VWorkspaceViewWidget::GetEditDialogs() {
    if (!editDialogs) editDialogs = std::make_unique<VQtEditDialogs>(shell, this);
    return editDialogs.get();
}

bool VWorkspaceViewWidget::RunViewTypeDialog(VViewTypeDialogData& data) {
    VViewTypeDialog dialog(shell, this, data);
    return dialog.exec() == QDialog::Accepted;
}

bool VWorkspaceViewWidget::RunParallelViewPropertiesDialog(VParallelViewPropertiesData& data) {
    VParallelViewPropertiesDialog dialog(shell, this, data);
    return dialog.exec() == QDialog::Accepted;
}

bool VWorkspaceViewWidget::RunCameraViewPropertiesDialog(VCameraViewPropertiesData& data) {
    VCameraViewPropertiesDialog dialog(shell, this, data);
    return dialog.exec() == QDialog::Accepted;
}

CVeltraxView* VWorkspaceViewWidget::OpenNewWindow() {
    VChildFrame* frame = windows.OpenWindow(views->GetDocument());
    if (!frame) return nullptr;
    auto* widget = dynamic_cast<VWorkspaceViewWidget*>(frame->View());
    if (!widget) return nullptr;
    widget->StartRecordingPlacement();
    return &widget->View();
}

// ---- the mouse

namespace {

VPixel PixelOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {int16_t(std::clamp(p.x(), -32768, 32767)), int16_t(std::clamp(p.y(), -32768, 32767))};
}

VMouseKeys KeysOf(const QMouseEvent* event) {
    const Qt::KeyboardModifiers m = event->modifiers();
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier)};
}

} // namespace

void VWorkspaceViewWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        view->Mouse().OnLButtonDown(PixelOf(event), KeysOf(event));
    else if (event->button() == Qt::RightButton)
        view->Mouse().OnRButtonDown(PixelOf(event), KeysOf(event));
    event->accept();
}

void VWorkspaceViewWidget::mouseMoveEvent(QMouseEvent* event) {
    view->Mouse().OnMouseMove(PixelOf(event), KeysOf(event));
    event->accept();
}

void VWorkspaceViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) view->Mouse().OnLButtonUp(PixelOf(event), KeysOf(event));
    event->accept();
}

void VWorkspaceViewWidget::ShowPlacement(const VPlacementVector& absolute,
                                         const VPlacementVector& relative) {
    if (placementSink) placementSink(absolute, relative);
}

void VWorkspaceViewWidget::SyncRootList() {
    if (rootListSink) rootListSink();
}

void VWorkspaceViewWidget::RebuildRootList() {
    if (rootListSink) rootListSink();
}

VAddRootChoice VWorkspaceViewWidget::RunAddRootChooser(int x, int y) {
    return ::RunAddRootChooser(this, viewport()->mapToGlobal(QPoint(x, y)));
}

bool VWorkspaceViewWidget::RunCurvedDragDialog(VCurvedDragDialogData& data) {
    VCurvedDragDialog dialog(shell, this, data);
    return dialog.exec() == QDialog::Accepted;
}
