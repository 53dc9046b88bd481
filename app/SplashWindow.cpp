// The splash window's contents.
#include "app/SplashWindow.h"

#include "app/AboutDialog.h"

#include <QVBoxLayout>

// Builds a frameless raised panel that stays on top; the size is adjusted last, because it depends
// on the text AddProductInformation puts into the layout.
VSplashWindow::VSplashWindow(QWidget* parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    AddProductInformation(layout);
    adjustSize();
}
