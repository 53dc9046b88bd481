// The Add chooser: picture buttons drawn in code for a form, a camera and a light.
#include "view/qt/AddRootChooser.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Builds a small modal dialog whose buttons carry pictures painted at run time, and returns the
// kind that was clicked. The constructor stores the wanted corner, and the show event moves the
// dialog there once its size is known. A click records its kind before accepting, so the caller
// reads the choice after the modal loop ends.
constexpr int kPicture = 40;

/// A small wireframe picture of what a button adds.
QPixmap ChoicePicture(VAddRootChoice kind) {
    QPixmap pixmap(kPicture, kPicture);
    // A new pixmap has undefined contents, so it is filled before anything is drawn.
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (kind) {
    case VAddRootChoice::Form: // a cube
        // The front face has its corner at (8, 14); the back is shifted 8 right and 7 up, so (26,
        // 14) joins (34, 7). The three hidden edges are left out.
        p.drawRect(8, 14, 18, 18);
        p.drawLine(8, 14, 16, 7);
        p.drawLine(26, 14, 34, 7);
        p.drawLine(26, 32, 34, 25);
        p.drawLine(16, 7, 34, 7);
        p.drawLine(34, 7, 34, 25);
        break;
    case VAddRootChoice::Camera: // eye, look and up lines
        p.drawLine(8, 30, 34, 22);
        p.drawLine(8, 30, 10, 8);
        p.drawText(QRect(2, 28, 12, 12), Qt::AlignCenter, "C");
        p.drawText(QRect(4, 0, 12, 12), Qt::AlignCenter, "U");
        break;
    default: // a star of six short segments
        p.setPen(QPen(QColor(128, 128, 0), 2));
        for (int i = 0; i < 6; ++i) {
            // Steps of 60 degrees; each segment runs from 6 to 16 pixels off the centre, so the
            // first goes from (26, 20) to (36, 20).
            const double a = i * 3.14159265358979 / 3;
            const QPointF c(20, 20), d(std::cos(a), std::sin(a));
            p.drawLine(c + 6 * d, c + 16 * d);
        }
        break;
    }
    return pixmap;
}

} // namespace

VAddRootChooser::VAddRootChooser(QWidget* parent, const QPoint& globalAt)
    : QDialog(parent), wanted(globalAt - QPoint(20, 40)) {
    setWindowTitle("Add");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    struct Entry {
        VAddRootChoice kind;
        const char* name;
        const char* label;
    };
    for (const Entry& e : {Entry{VAddRootChoice::Form, "FORM", "&Form"},
                           Entry{VAddRootChoice::Camera, "CAMERA", "&Camera"},
                           Entry{VAddRootChoice::Light, "LIGHT", "&Light"}}) {
        auto* button = new QToolButton;
        button->setObjectName(e.name);
        button->setText(e.label);
        button->setIcon(QIcon(ChoicePicture(e.kind)));
        button->setIconSize(QSize(kPicture, kPicture));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Copied for the lambda, because the entry belongs to a temporary list that is gone when
        // the button is clicked.
        const VAddRootChoice kind = e.kind;
        connect(button, &QToolButton::clicked, this, [this, kind] {
            choice = kind;
            accept();
        });
        row->addWidget(button);
    }
    // The row had no parent until now; joining the dialog's layout makes its buttons children of
    // the dialog, which then deletes them.
    layout->addLayout(row);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("Cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
}

void VAddRootChooser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Near the mouse, but all of it on the screen the mouse is on.
    QScreen* screen = QGuiApplication::screenAt(wanted + QPoint(20, 40));
    if (!screen) screen = QGuiApplication::primaryScreen();
    QPoint at = wanted;
    if (screen) {
        const QRect area = screen->availableGeometry();
        // With an area from 0 to 1919 and a dialog 200 wide, a wanted x of 1900 becomes 1719. The
        // inner max keeps the upper bound from falling below the lower, which std::clamp requires;
        // a dialog wider than the area starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
}

VAddRootChoice RunAddRootChooser(QWidget* parent, const QPoint& globalAt) {
    VAddRootChooser chooser(parent, globalAt);
    // The result of exec is not needed: on Cancel or closing, the choice keeps its initial Cancel
    // value.
    chooser.exec();
    return chooser.Choice();
}
