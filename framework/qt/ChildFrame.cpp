// Child frames: titles, closing, and the normal rectangle that arrangements use.
#include "framework/qt/ChildFrame.h"

#include "framework/Document.h"
#include "framework/qt/ViewWindow.h"

#include <QCloseEvent>
#include <algorithm>

// Wraps one document view in an MDI subwindow and remembers the last rectangle the frame had while
// neither minimised nor maximised. Move, resize and window-state events run the base handler first
// and then RememberNormalRect, so it reads the updated geometry. Closing goes through closeCheck,
// and because the frame deletes itself on close, an accepted close leads to the destructor, which
// deletes the view before it calls destroyNotify.
VChildFrame::VChildFrame(VViewWindow* view, QWidget* parent)
    : QMdiSubWindow(parent), view(view), document(&view->GetDocument()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view->Widget());
}

VChildFrame::~VChildFrame() {
    // The view may still use its document: it goes before anyone closes the document.
    QWidget* viewWidget = widget();
    setWidget(nullptr);
    delete viewWidget;
    // GetViewKind tests this pointer, so it answers None if destroyNotify asks for the kind.
    view = nullptr;
    if (destroyNotify) destroyNotify(this);
}

std::string VChildFrame::FrameTitle(int number, int count) const {
    std::string title = GetDocument().GetTitle();
    // Window 2 of 3 becomes "Name:2"; a sole window gets no number.
    if (count > 1) title += ":" + std::to_string(number);
    return title;
}

void VChildFrame::UpdateFrameTitle(int number, int count) {
    const QString title = QString::fromStdString(FrameTitle(number, count));
    if (windowTitle() != title) setWindowTitle(title);
}

VViewKind VChildFrame::GetViewKind() const {
    return view ? view->GetViewKind() : VViewKind::None;
}

void VChildFrame::ShowRestored() {
    if (isMinimized() || isMaximized()) showNormal();
    if (!isVisible()) show();
}

void VChildFrame::ShowMinimized() {
    showMinimized();
}

void VChildFrame::MoveWindow(const VRect& rect) {
    setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    RememberNormalRect();
}

void VChildFrame::RememberNormalRect() {
    // The minimised or maximised geometry would overwrite the rectangle to return to.
    if (isMinimized() || isMaximized()) return;
    const QRect g = geometry();
    // Right and bottom are exclusive: x 10 and width 200 give 210, where QRect::right() would give
    // 209.
    normalRect = {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void VChildFrame::closeEvent(QCloseEvent* event) {
    if (closeCheck && !closeCheck(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void VChildFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    RememberNormalRect();
}

void VChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    RememberNormalRect();
}

void VChildFrame::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) RememberNormalRect();
}
