// The environment form: its controls and colour buttons, their ranges and the transfer.
#include "render/settings/qt/EnvironmentView.h"

#include "framework/qt/DataExchange.h"
#include "material/qt/ColorButton.h"
#include "material/qt/SelectColorDialog.h"
#include "render/settings/Environment.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {
const VSettingsField& FieldOf(int id) {
    for (const VSettingsField& field : CEnvironment::Fields())
        if (field.controlId == id) return field;
    return CEnvironment::Fields().front();
}
} // namespace

CEnvironmentView::CEnvironmentView(CEnvironment& document, VShell& shell, QWidget* parent)
    // The frame goes to (34, 22) at 250 x 160 units around a form of 237 x 130.
    : VFormView(document, shell, QRect(34, 22, 250, 160), QSize(237, 130), parent), env(document) {
    // Controls in the order the Tab key visits them, row by row.
    AddLabel("Name", 6, 8, 30);
    AddEdit(kName, 40, 6, 191);

    AddLabel("Horizon", 6, 29, 48);
    AddColorButton(kHorizon, "H", 56, 26);
    AddCheckBox(kEnablePoles, "Enable Poles", 88, 28, 58);
    AddLabel("Pole Tension", 150, 29, 46);
    AddEdit(kPoleTension, 198, 27, 33);

    AddLabel("Positive Pole", 6, 49, 48);
    AddColorButton(kPositivePole, "P", 56, 46);
    AddLabel("Negative Pole", 88, 49, 34);
    AddColorButton(kNegativePole, "N", 124, 46);
    AddLabel("Shell Size", 150, 49, 46);
    AddEdit(kShellSize, 198, 47, 33);

    AddLabel("Stars (%)", 6, 69, 48);
    AddEdit(kStars, 56, 67, 33);

    AddLabel("Fog Occluded/Unit (%)", 6, 89, 84);
    AddEdit(kFog, 92, 87, 33);
    AddLabel("Fog Color", 150, 89, 46);
    AddColorButton(kFogColor, "F", 198, 86);

    AddCheckBox(kShadows, "Shadows", 6, 109, 60);
    AddLabel("Ambient Light", 150, 109, 46);
    AddColorButton(kAmbientLight, "A", 198, 106);

    env.SetViewTransfer([this] { return TransferToDocument(); });
}

CEnvironmentView::~CEnvironmentView() {
    env.SetViewTransfer({});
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

void CEnvironmentView::CopyFromDocument() {
    colours = {env.positivePole, env.negativePole, env.horizon, env.fogColor, env.ambientLight};
    shadows = env.shadows != 0;
    fog = env.fog;
    stars = env.stars;
    enablePoles = env.enablePoles != 0;
    poleTension = env.poleTension;
    shellSize = env.shellSize;
    name = env.name;
}

void CEnvironmentView::DoDataExchange(VDataExchange& dx) {
    if (dx.Failed()) return;
    for (size_t i = 0; i < kColorIds.size(); ++i) {
        VColorButton* button = ColorButton(kColorIds[i]);
        if (dx.IsSaving())
            colours[i] = button->GetColor();
        else
            button->SetColor(colours[i]);
    }
    dx.Check(ButtonControl(kShadows), shadows);
    dx.Number(EditControl(kFog), fog, FieldOf(kFog).minimum, FieldOf(kFog).maximum);
    dx.Number(EditControl(kStars), stars, FieldOf(kStars).minimum, FieldOf(kStars).maximum);
    dx.Check(ButtonControl(kEnablePoles), enablePoles);
    dx.Number(EditControl(kPoleTension), poleTension, FieldOf(kPoleTension).minimum,
              FieldOf(kPoleTension).maximum);
    dx.Number(EditControl(kShellSize), shellSize, FieldOf(kShellSize).minimum,
              FieldOf(kShellSize).maximum);
    dx.Text(EditControl(kName), name);
}

bool CEnvironmentView::TransferToDocument() {
    if (!UpdateData(true)) return false;
    env.positivePole = colours[0];
    env.negativePole = colours[1];
    env.horizon = colours[2];
    env.fogColor = colours[3];
    env.ambientLight = colours[4];
    env.shadows = shadows ? 1 : 0;
    env.fog = fog;
    env.stars = stars;
    env.enablePoles = enablePoles ? 1 : 0;
    env.poleTension = poleTension;
    env.shellSize = shellSize;
    env.name = name;
    return true;
}
