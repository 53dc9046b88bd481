// The chooser's layout, its picture buttons and which of them may be pressed.
#include "app/NewOpenDialog.h"

#include "app/Application.h"
#include "framework/DocumentType.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace {
constexpr int kPicture = 48;

struct KindRow {
    VKindPicture picture;
    const char* buttonName; // the button's caption, which also names its pictures
    VMenuKind kind;
    const char* heading;
    const char* description;
};
// The row number ties this table to templates and kindButtons and is also the grid row. The
// dialog's loops run over five rows, so they and those arrays must change along with the table.
constexpr KindRow kRows[5] = {
    {VKindPicture::Workspace, "WORKSPACE", VMenuKind::Workspace,
     "Workspace: ", "Used to edit objects and set up scenes."},
    {VKindPicture::Render, "RENDER", VMenuKind::Render,
     "Render Settings:", "Used to set up rendering parameters."},
    {VKindPicture::Environment, "ENVIRONMENT", VMenuKind::Environment,
     "Environment Settings:", "Used to set up environments."},
    {VKindPicture::Material, "MATERIAL", VMenuKind::Material,
     "Material Settings:", "Used to create materials for rendering."},
    {VKindPicture::Image, "IMAGE", VMenuKind::Image, "Image:", "Used to view images."},
};
} // namespace

VBitmapButton::VBitmapButton(VKindPicture picture, const QString& name, QWidget* parent)
    : QAbstractButton(parent), picture(picture) {
    setObjectName(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
}

// 48 pixels of picture plus 12 make a 60 by 60 button, with about 6 pixels on each side for the
// border, bevel and focus frame.
QSize VBitmapButton::sizeHint() const {
    return {kPicture + 12, kPicture + 12};
}

void VBitmapButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // the rectangle is made one smaller to keep the border inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const bool down = isDown();
    p.fillRect(rect(), QColor(192, 192, 192));
    // A raised (up) or sunken (down) bevel, two pixels deep.
    const QColor light = down ? QColor(128, 128, 128) : Qt::white;
    const QColor dark = down ? Qt::white : QColor(128, 128, 128);
    p.setPen(Qt::black);
    p.drawRect(r);
    // Rings 1 and 2 lie just inside the black border. Pressing swaps the two colours, which turns
    // the raised edge into a sunken one.
    for (int i = 1; i <= 2; ++i) {
        const QRect b = r.adjusted(i, i, -i, -i);
        p.setPen(light);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(dark);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
    const QPixmap pixmap = KindPicture(picture, kPicture, !isEnabled());
    // On a 60 by 60 button the centre is (29, 29), so the picture starts at (5, 5), or at (6, 6)
    // while pressed, which makes it move with the bevel.
    const QPoint at =
        rect().center() - QPoint(kPicture / 2, kPicture / 2) + (down ? QPoint(1, 1) : QPoint());
    p.drawPixmap(at, pixmap);
    // Drawn last so that the picture cannot cover it, and 4 pixels in so that it clears the bevel.
    if (hasFocus()) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(4, 4, -4, -4));
    }
}

VNewOpenDialog::VNewOpenDialog(VApplication& app, bool createSelected, QWidget* parent)
    : VDialog(app.Shell(), parent, "newopen.html"), app(app) {
    setWindowTitle(createSelected ? "New" : "Open");
    auto* layout = new QVBoxLayout(this);
    auto* radios = new QHBoxLayout;
    createButton = new QRadioButton("Create A New File...");
    openButton = new QRadioButton("Open An Existing File...");
    radios->addWidget(createButton);
    radios->addWidget(openButton);
    radios->addStretch(1);
    layout->addLayout(radios);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    for (int i = 0; i < 5; ++i) {
        const KindRow& row = kRows[i];
        // Looked up once when the dialog is built. The result may be null for a kind without a
        // template; UpdateButtons then keeps that button disabled.
        templates[i] = app.TemplateFor(row.kind);
        kindButtons[i] = new VBitmapButton(row.picture, row.buttonName);
        grid->addWidget(kindButtons[i], i, 0);
        auto* heading = new QLabel(row.heading);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        auto* text = new QVBoxLayout;
        text->addWidget(heading);
        text->addWidget(new QLabel(row.description));
        grid->addLayout(text, i, 1);
        // The choice is stored before the dialog is accepted, so it is set by the time the caller
        // regains control. A disabled button emits no click, so a kind that cannot be shown is not
        // chosen.
        connect(kindButtons[i], &QAbstractButton::clicked, this, [this, i] {
            chosen = templates[i];
            QDialog::accept();
        });
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton("Cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QPushButton("Help...");
    connect(help, &QPushButton::clicked, this, &VNewOpenDialog::ShowHelp);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    (createSelected ? createButton : openButton)->setChecked(true);
    // The two radio buttons exclude each other, so a change of either one toggles this one and a
    // single connection is enough. The initial check happened before connecting, hence the direct
    // call that follows.
    connect(createButton, &QRadioButton::toggled, this, &VNewOpenDialog::UpdateButtons);
    UpdateButtons();
}

bool VNewOpenDialog::IsCreate() const {
    return createButton->isChecked();
}

// A kind needs a template that can show a window, and for a new file its type must allow creation
// too. A kind that can be shown but not created is enabled under Open and disabled under Create.
// The null test comes before the type is read.
void VNewOpenDialog::UpdateButtons() {
    for (int i = 0; i < 5; ++i) {
        const VDocTemplate* t = templates[i];
        bool enabled = t && t->CanShow();
        if (IsCreate() && (!t || !t->type->canCreate)) enabled = false;
        kindButtons[i]->setEnabled(enabled);
    }
}
