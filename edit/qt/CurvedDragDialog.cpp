// "Curved Drag": four curve buttons and two numbers.
#include "edit/qt/CurvedDragDialog.h"

#include "framework/qt/DataExchange.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the user pick one of four curves and type two numbers, all bound by reference to the
// caller's data. The constructor collects the radio buttons in the order Disable, Linear,
// Exponential, Bell, and DoDataExchange uses a button's position there, 0 to 3, as the curve type,
// so reordering the captions changes what is stored.
VCurvedDragDialog::VCurvedDragDialog(VShell& shell, QWidget* parent, VCurvedDragDialogData& data)
    : VDialog(shell, parent, "mode.html#curved"), data(data) {
    setWindowTitle("Curved Drag");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Curve");
    auto* groupLayout = new QVBoxLayout(group);
    const char* names[] = {"&Disable", "&Linear", "&Exponential", "&Bell"};
    const char* ids[] = {"216", "217", "218", "219"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(names[i]);
        button->setObjectName(ids[i]);
        groupLayout->addWidget(button);
        curves.push_back(button);
    }
    layout->addWidget(group);
    auto* form = new QFormLayout;
    exponent = new QLineEdit;
    exponent->setObjectName("222");
    radius = new QLineEdit;
    radius->setObjectName("110");
    form->addRow("E&xponent", exponent);
    form->addRow("&Radius of Influence", radius);
    layout->addLayout(form);
    AddStandardButtons(layout);
}

void VCurvedDragDialog::DoDataExchange(VDataExchange& dx) {
    using D = VCurvedDragDialogData;
    // The exchange works on a local, so a negative index coming back on saving leaves the curve
    // type as it was instead of overwriting it.
    int index = data.curveType;
    dx.Radio(curves, index);
    if (dx.IsSaving() && index >= 0) data.curveType = index;
    dx.Number(exponent, data.exponent, D::kExponentMin, D::kExponentMax);
    dx.Number(radius, data.radius, D::kRadiusMin, D::kRadiusMax);
}
