// The environment form: its controls and colour buttons, their ranges and the transfer.
#include "render/settings/qt/EnvironmentView.h"

#include "framework/qt/DataExchange.h"
#include "material/qt/ColorButton.h"
#include "material/qt/SelectColorDialog.h"
#include "render/settings/Environment.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace environmentfield;

CEnvironmentView::CEnvironmentView(CEnvironment& document, VShell& shell, QWidget* parent)
    // The frame goes to (34, 22) at 250 x 160 units around a form of 237 x 130.
    : VSettingsFormView(document, CEnvironment::Fields(), shell, QRect(34, 22, 250, 160),
                        QSize(237, 130), parent) {
    // Controls in the order the Tab key visits them; the colours stand in the left
    // column, the switches and numbers in the right one.
    AddFieldLabel(kName, 6, 8, 30);
    AddEdit(kName, 40, 6, 191);

    AddFieldLabel(kHorizon, 6, 29, 54);
    AddColorButton(kHorizon, "H", 62, 26);
    AddFieldCheckBox(kEnablePoles, 94, 28, 66);
    AddFieldLabel(kPoleTension, 94, 49, 86);
    AddEdit(kPoleTension, 182, 47, 49);
    AddFieldLabel(kPositivePole, 6, 49, 54);
    AddColorButton(kPositivePole, "P", 62, 46);
    AddFieldLabel(kNegativePole, 6, 69, 54);
    AddColorButton(kNegativePole, "N", 62, 66);
    AddFieldLabel(kShellSize, 94, 69, 86);
    AddEdit(kShellSize, 182, 67, 49);
    AddFieldLabel(kStars, 94, 89, 86);
    AddEdit(kStars, 182, 87, 49);
    AddFieldLabel(kFog, 94, 109, 86);
    AddEdit(kFog, 182, 107, 49);
    AddFieldLabel(kFogColor, 6, 109, 54);
    AddColorButton(kFogColor, "F", 62, 106);
    AddFieldCheckBox(kShadows, 166, 28, 65);
    AddFieldLabel(kAmbientLight, 6, 89, 54);
    AddColorButton(kAmbientLight, "A", 62, 86);
}

VColorButton* CEnvironmentView::AddColorButton(int id, const char* text, int x, int y) {
    auto* button = new VColorButton(text);
    Place(button, id, x, y, 24, 16);
    connect(button, &QAbstractButton::clicked, this, [this, id] { EditColor(id); });
    return button;
}

VColorButton* CEnvironmentView::ColorButton(int id) const {
    return qobject_cast<VColorButton*>(Control(id));
}

void CEnvironmentView::EditColor(int id) {
    VColorButton* button = ColorButton(id);
    if (!button) return;
    if (CSelectColorDialog::EditButtonColor(*button, shell, this)) OnChange();
}

void CEnvironmentView::ExchangeColour(VDataExchange& dx, const VSettingsField& field,
                                      CVector& colour) {
    VColorButton* button = ColorButton(field.controlId);
    if (!button) return;
    if (dx.IsSaving())
        colour = button->GetColor();
    else
        button->SetColor(colour);
}
