// The Color Map dialog: the segment bar, the colour button and kind radios, and the map button.
#include "material/qt/ColorMapDialog.h"

#include "framework/RasterSurface.h"
#include "material/ColorButtonDrawing.h"
#include "material/qt/ColorButton.h"
#include "material/qt/SelectColorDialog.h"
#include "material/qt/SurfaceImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

// The button, the dialog and the bar edit a colour map through copies: the button opens the dialog
// on its own map and takes the edited one back only on OK. Inside the dialog, the bar refers to
// the dialog's editor, so both work on one map and one selection. A click on the bar moves the
// selection and SelectionChanged refreshes the colour button and radios; changes made with those
// go to the editor and repaint the bar.
VColorMapBar::VColorMapBar(VColorMapEditor& editor, QWidget* parent)
    : QWidget(parent), editor(editor) {
    setObjectName(QString::number(VColorMapEditor::kBarId));
    setMinimumSize(21 * 8, 40);
}

QImage VColorMapBar::Render() const {
    VRasterSurface surface(width(), height());
    DrawColorMapBar(surface, editor.Map(), editor.Selected(), width(), height());
    return ToQImage(surface);
}

void VColorMapBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

void VColorMapBar::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The size goes along with the point so that the hit is judged by the same dimensions Render
    // draws with. Only a click the editor accepts repaints the bar and notifies the dialog.
    if (editor.Click(p.x(), p.y(), width(), height())) {
        update();
        emit SelectionChanged();
    }
}

CColorMapDialog::CColorMapDialog(const ColorMap& map, VShell& shell, QWidget* parent)
    : VDialog(shell, parent, "material.html#colormap"), editor(map) {
    setWindowTitle("Color Map");
    auto* layout = new QVBoxLayout(this);
    bar = new VColorMapBar(editor);
    layout->addWidget(bar, 1);
    auto* row = new QHBoxLayout;
    modifyColor = new VColorButton("Modify Color");
    modifyColor->setObjectName(QString::number(VColorMapEditor::kModifyColorId));
    modifyColor->setMinimumSize(48, 28);
    row->addWidget(new QLabel("Modify Color"));
    row->addWidget(modifyColor);
    row->addSpacing(12);
    const char* names[] = {"Solid", "Linear", "Empty"};
    // Must stay in step with names: k is the index into both, the place in kinds and the kind
    // number given to the editor, so 1 is Linear throughout.
    const int ids[] = {VColorMapEditor::kSolidId, VColorMapEditor::kLinearId,
                       VColorMapEditor::kEmptyId};
    for (int k = 0; k < 3; ++k) {
        auto* radio = new QRadioButton(names[k]);
        radio->setObjectName(QString::number(ids[k]));
        row->addWidget(radio);
        kinds[size_t(k)] = radio;
        // clicked is not sent by setChecked, so ShowSelection can set the radios without writing a
        // kind back into the editor.
        connect(radio, &QRadioButton::clicked, this, [this, k] { ChooseKind(k); });
    }
    row->addStretch(1);
    layout->addLayout(row);
    AddStandardButtons(layout);
    connect(modifyColor, &QPushButton::clicked, this, &CColorMapDialog::ModifyColor);
    connect(bar, &VColorMapBar::SelectionChanged, this, &CColorMapDialog::ShowSelection);
    resize(420, 170);
    // Has to come after the controls are made, since it fills them from the editor's initial
    // selection.
    ShowSelection();
}

void CColorMapDialog::ShowSelection() {
    modifyColor->SetColor(editor.CurrentColor());
    const int kind = editor.CurrentKind();
    for (int k = 0; k < 3; ++k)
        kinds[size_t(k)]->setChecked(k == kind);
}

void CColorMapDialog::ModifyColor() {
    CSelectColorDialog dialog(editor.CurrentColor(), shell, this);
    if (dialog.exec() != QDialog::Accepted) return;
    editor.SetColor(dialog.GetColor());
    // Read back from the editor rather than the dialog, so the button shows the colour the editor
    // holds.
    modifyColor->SetColor(editor.CurrentColor());
    bar->update();
}

void CColorMapDialog::ChooseKind(int kind) {
    editor.SetKind(std::int16_t(kind));
    bar->update();
}

VColorMapButton::VColorMapButton(VShell& shell, QWidget* parent)
    : QPushButton("Color Map", parent), shell(shell) {
    setAutoDefault(false);
    setObjectName("Color Map");
    connect(this, &QPushButton::clicked, this, [this] { EditMap(); });
}

void VColorMapButton::SetMap(const ColorMap& newMap) {
    map = newMap;
    // An empty image matches no drawable size, which makes Render build the ramp again from the
    // new map.
    ramp = QImage();
    update();
}

bool VColorMapButton::EditMap() {
    CColorMapDialog dialog(map, shell, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    SetMap(dialog.Map());
    return true;
}

QImage VColorMapButton::Render() const {
    const int w = width(), h = height();
    const bool pressed = isDown();
    VRasterSurface surface(w, h);
    surface.Clear(kLightGray);
    surface.SelectBrush(VBrush{VBrush::Style::Solid, kLightGray});
    surface.Rectangle(0, 0, w, h);
    DrawThreeDFrame(surface, 0, 0, w - 1, h - 1, pressed);
    QImage picture = ToQImage(surface);
    // Pressing shifts the area one pixel right and down without resizing it: at 120 x 28 it goes
    // from 5..115 by 5..23 to 6..116 by 6..24, so the cached ramp fits both states.
    const VRect inner = pressed ? VRect{6, 6, w - 4, h - 4} : VRect{5, 5, w - 5, h - 5};
    if (inner.Width() > 0 && inner.Height() > 0) {
        if (ramp.size() != QSize(inner.Width(), inner.Height())) {
            VRasterSurface rampSurface(inner.Width(), inner.Height());
            DrawColorMapRamp(rampSurface, map, {0, 0, inner.Width(), inner.Height()});
            ramp = ToQImage(rampSurface);
        }
        QPainter painter(&picture);
        painter.drawImage(inner.left, inner.top, ramp);
        if (hasFocus()) {
            painter.setPen(
                QPen(QColor(kColorButtonFocus.r, kColorButtonFocus.g, kColorButtonFocus.b), 1,
                     Qt::DotLine));
            // With a one-pixel pen the outline reaches one pixel past the given size, so it ends
            // at w - 3 and h - 3, two pixels inside each edge.
            painter.drawRect(2, 2, w - 5, h - 5);
        }
    }
    return picture;
}

void VColorMapButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}
