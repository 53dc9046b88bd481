// Painting an image document's picture and switching to its 236-colour reduction.
#include "render/image/qt/ImageView.h"

#include "framework/Shell.h"
#include "render/image/ImageDoc.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>

#include <algorithm>

// Turns a document's image into a QImage once, keeps that copy and paints from it, so repaints
// don't convert pixels again. The copy is rebuilt when the user switches between the full and the
// reduced colours and when the document reports a reload. File and directory notices lead to the
// document, which calls back through the registered listener; the view then rebuilds, resizes its
// frame and repaints. An empty image becomes a null QImage, which the size hint and the painting
// both test for.
QImage ToDisplayImage(const VImage& image) {
    if (image.IsEmpty()) return {};
    QImage out(image.GetWidth(), image.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < image.GetHeight(); ++y) {
        // Format_RGB32 stores each pixel as one 32-bit QRgb, which is what makes this cast of the
        // scan line valid.
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.GetWidth(); ++x) {
            const VRgb c = image.GetDisplayColor(x, y);
            line[x] = qRgb(c.red, c.green, c.blue);
        }
    }
    return out;
}

CImageView::CImageView(CImageDoc& document, VShell& shell, QWidget* parent)
    : QWidget(parent), doc(document), shell(shell) {
    // Qt no longer clears the background with this attribute, so paintEvent must cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    reducedAction = new QAction("Show &236 Colours", this);
    reducedAction->setCheckable(true);
    connect(reducedAction, &QAction::toggled, this, &CImageView::ShowReduced);
    BuildPicture();
    reloadListener = doc.AddReloadListener([this] { OnPictureReloaded(); });
    watcher = new QFileSystemWatcher(this);
    const auto changed = [this] {
        // The watch is renewed before the reload because a file replaced by a rename is no longer
        // watched. Directory notices also come for other files, so the document decides whether
        // there is anything to reload.
        WatchFile();
        doc.ReloadIfRewritten(this->shell);
    };
    connect(watcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    WatchFile();
}

CImageView::~CImageView() {
    // The listener captured this view, so it must not stay registered after the view is gone.
    doc.RemoveReloadListener(reloadListener);
}

void CImageView::WatchFile() {
    if (doc.GetPathName().empty()) return;
    const QString path = QString::fromStdString(doc.GetPathName());
    const QString directory = QFileInfo(path).absolutePath();
    // A file that is missing for the moment is not added; the directory's watch brings control
    // back here when it reappears.
    if (!watcher->files().contains(path) && QFileInfo::exists(path)) watcher->addPath(path);
    if (!watcher->directories().contains(directory)) watcher->addPath(directory);
}

void CImageView::OnPictureReloaded() {
    BuildPicture();
    OnInitialUpdate();
    update();
}

VDocument& CImageView::GetDocument() const {
    return doc;
}

QSize CImageView::sizeHint() const {
    if (picture.isNull()) return {160, 120};
    return picture.size();
}

void CImageView::BuildPicture() {
    if (doc.GetImage().IsEmpty()) {
        picture = QImage();
        return;
    }
    shell.SetStatusText("Displaying Image...");
    {
        // The inner block ends the wait cursor before the ready text is set.
        VWaitCursor wait(shell);
        picture = ToDisplayImage(showReduced ? doc.GetReducedImage(shell) : doc.GetImage());
    }
    shell.SetStatusText(doc.GetReadyText());
}

void CImageView::ShowReduced(bool reduced) {
    if (reduced == showReduced) return;
    showReduced = reduced;
    {
        // Calls from code must tick the menu entry too. Blocking its signals keeps toggled from
        // calling this method again.
        QSignalBlocker block(reducedAction);
        reducedAction->setChecked(reduced);
    }
    BuildPicture();
    update();
}

void CImageView::OnInitialUpdate() {
    const CImageDoc::FrameSize size = doc.GetFrameSize();
    if (doc.GetImage().IsEmpty()) return;
    // The frame is an ancestor at an unknown depth, so the search climbs to the nearest one.
    // Without such a frame nothing is resized.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            // A maximised frame stays so: the picture shows at its top-left corner.
            if (frame->isMaximized()) break;
            frame->resize(size.width, size.height);
            // The frame keeps its place unless the bigger frame would reach past the
            // client area; then it moves up and left just enough (never past the corner).
            if (QWidget* area = frame->parentWidget()) {
                QPoint at = frame->pos();
                // With an area 800 wide and a frame 650 wide, x = 200 becomes min(200, 150) = 150.
                // A frame 900 wide gives min(200, -100), which max raises to 0.
                at.setX(std::max(0, std::min(at.x(), area->width() - frame->width())));
                at.setY(std::max(0, std::min(at.y(), area->height() - frame->height())));
                if (at != frame->pos()) frame->move(at);
            }
            break;
        }
    }
}

void CImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (!picture.isNull()) painter.drawImage(0, 0, picture);
}

void CImageView::contextMenuEvent(QContextMenuEvent* event) {
    if (doc.GetImage().IsEmpty()) return;
    // A picture reduced when it was opened (a palette screen) has nothing else to show.
    reducedAction->setEnabled(!doc.GetImage().IsPaletteValid());
    QMenu menu(this);
    // The view owns the action, so it outlives this local menu and keeps its tick for the next
    // one.
    menu.addAction(reducedAction);
    menu.exec(event->globalPos());
}
