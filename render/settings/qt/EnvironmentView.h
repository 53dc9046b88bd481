// CEnvironmentView: the environment window, a form view over a CEnvironment.
#pragma once

#include "render/settings/qt/SettingsFormView.h"

#include <string>

class CEnvironment;
class VColorButton;

/// Edits the sky (horizon, poles, tension, shell, stars), the fog, the ambient light,
/// shadows and the name. The five colours sit on colour buttons that open the Select Color
/// dialog. The view keeps its own copies (the environment's table of fields lists them);
/// the document takes them before it is stored.
class CEnvironmentView : public VSettingsFormView {
    Q_OBJECT
public:
    CEnvironmentView(CEnvironment& document, VShell& shell, QWidget* parent = nullptr);

    std::string HelpTopic() const override { return "environment.html"; }

    /// The colour button with the given id (175..179), or null.
    VColorButton* ColorButton(int id) const;
    /// What a click on a colour button does: the Select Color dialog on its colour; on OK
    /// the button takes the colour and the document is marked modified.
    void EditColor(int id);

protected:
    /// The colour of a colour button: taken from it when saving, shown on it otherwise.
    void ExchangeColour(VDataExchange& dx, const VSettingsField& field, CVector& colour) override;

private:
    VColorButton* AddColorButton(int id, const char* text, int x, int y);
};
