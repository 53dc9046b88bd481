// The view type and view properties dialogs of workspace windows.
#include "view/qt/ViewDialogs.h"

#include "framework/qt/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds three dialogs and moves values between their widgets and a data struct the caller owns.
// Each constructor creates the widgets and keeps the ones that carry values in members.
// DoDataExchange then pairs those members with fields of the struct, and one body serves both
// filling the widgets and saving from them. The struct is held by reference, so it must outlive
// the dialog.
VViewTypeDialog::VViewTypeDialog(VShell& shell, QWidget* parent, VViewTypeDialogData& data)
    : VDialog(shell, parent, "view.html#type"), data(data) {
    setWindowTitle("View Type");
    auto* layout = new QVBoxLayout(this);
    auto* parallel = new QGroupBox("Parallel Projection for Editing Object");
    auto* parallelLayout = new QVBoxLayout(parallel);
    for (const char* text : {"&Top", "&Front", "&Right"}) {
        auto* button = new QRadioButton(text);
        parallelLayout->addWidget(button);
        // The position in this list is the view type less one, so the order Top, Front, Right,
        // Camera must stay.
        buttons.push_back(button);
    }
    auto* perspective = new QGroupBox("Perspective Projection");
    auto* perspectiveLayout = new QVBoxLayout(perspective);
    auto* camera = new QRadioButton("&Camera");
    perspectiveLayout->addWidget(camera);
    buttons.push_back(camera);
    // One group across both boxes: choosing one button clears the others.
    for (QAbstractButton* button : buttons)
        button->setAutoExclusive(false);
    // Qt's automatic exclusivity covers only buttons with the same parent, so Top and Camera, in
    // different boxes, would not clear each other.
    for (QAbstractButton* button : buttons)
        connect(button, &QAbstractButton::toggled, this, [this, button](bool on) {
            // Clearing a button emits toggled(false) from it; returning here keeps that from
            // clearing the others in turn.
            if (!on) return;
            for (QAbstractButton* other : buttons)
                if (other != button) other->setChecked(false);
        });
    layout->addWidget(parallel);
    layout->addWidget(perspective);
    AddStandardButtons(layout);
}

void VViewTypeDialog::DoDataExchange(VDataExchange& dx) {
    // View types count from 1 and buttons from 0: type 4 gives index 3, the Camera button.
    int index = data.viewType - 1;
    dx.Radio(buttons, index);
    // A negative index matches no button, so the stored type is kept.
    if (dx.IsSaving() && index >= 0) data.viewType = index + 1;
}

VParallelViewPropertiesDialog::VParallelViewPropertiesDialog(VShell& shell, QWidget* parent,
                                                             VParallelViewPropertiesData& data)
    : VDialog(shell, parent, "view.html#properties"), data(data) {
    setWindowTitle("Parallel View Properties");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    viewWidth = new QLineEdit;
    worldWidth = new QLineEdit;
    gridSize = new QLineEdit;
    gridSnap = new QCheckBox("Grid &Snap");
    form->addRow("&View Width", viewWidth);
    form->addRow("W&orld Width", worldWidth);
    form->addRow("&Grid Size", gridSize);
    // The check box carries its own text, so it spans the row without a label.
    form->addRow(gridSnap);
    layout->addLayout(form);
    AddStandardButtons(layout);
}

// The limits come from the data struct's constants, so a range is changed there and not here.
void VParallelViewPropertiesDialog::DoDataExchange(VDataExchange& dx) {
    using D = VParallelViewPropertiesData;
    dx.Number(viewWidth, data.viewWidth, D::kViewWidthMin, D::kViewWidthMax);
    dx.Number(worldWidth, data.worldWidth, D::kWorldWidthMin, D::kWorldWidthMax);
    dx.Number(gridSize, data.gridSize, D::kGridSizeMin, D::kGridSizeMax);
    dx.Check(gridSnap, data.gridSnap);
}

VCameraViewPropertiesDialog::VCameraViewPropertiesDialog(VShell& shell, QWidget* parent,
                                                         VCameraViewPropertiesData& data)
    : VDialog(shell, parent, "view.html#properties"), data(data) {
    setWindowTitle("Camera View Properties");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cameras = new QComboBox;
    cameras->setMinimumWidth(180);
    // Names are added in the order of data.cameras, so a list index is also an index into that
    // vector.
    for (const std::string& name : data.cameras)
        cameras->addItem(QString::fromStdString(name));
    display = new QCheckBox("&Display Editing Objects");
    form->addRow("&Camera", cameras);
    form->addRow(display);
    layout->addLayout(form);
    AddStandardButtons(layout);
}

void VCameraViewPropertiesDialog::DoDataExchange(VDataExchange& dx) {
    // What is exchanged is the position, not the name, so cameras with equal names stay distinct.
    dx.ListIndex(cameras, data.selected);
    dx.Check(display, data.displayEditingObjects);
}
