// CEnvironmentView: the environment window, a form view over a CEnvironment.
#pragma once

#include "framework/qt/FormView.h"
#include "model/Vector.h"

#include <array>
#include <cstdint>
#include <string>

class CEnvironment;
class VColorButton;

/// Edits the sky (horizon, poles, tension, shell, stars), the fog, the ambient light,
/// shadows and the name. The five colours sit on colour buttons that open the Select Color
/// dialog. The view keeps its own copies; the document takes them before it is stored.
class CEnvironmentView : public VFormView {
    Q_OBJECT
public:
    static constexpr int kName = 147, kHorizon = 176, kEnablePoles = 193, kPoleTension = 191,
                         kPositivePole = 175, kNegativePole = 177, kShellSize = 195, kStars = 189,
                         kFog = 192, kFogColor = 178, kShadows = 140, kAmbientLight = 179;

    CEnvironmentView(CEnvironment& document, VShell& shell, QWidget* parent = nullptr);
    ~CEnvironmentView() override;

    std::string HelpTopic() const override { return "environment.html"; }

    /// Runs the exchange in the saving direction, then copies the view's values into the
    /// document; false (nothing copied) when a control was refused.
    bool TransferToDocument();

    /// The colour button with the given id (175..179), or null.
    VColorButton* ColorButton(int id) const;
    /// What a click on a colour button does: the Select Color dialog on its colour; on OK
    /// the button takes the colour and the document is marked modified.
    void EditColor(int id);

protected:
    void DoDataExchange(VDataExchange& dx) override;
    void CopyFromDocument() override;

private:
    /// The colour buttons, and the view's copies of their colours, in exchange order:
    /// Positive Pole, Negative Pole, Horizon, Fog Color, Ambient Light.
    static constexpr std::array<int, 5> kColorIds{kPositivePole, kNegativePole, kHorizon, kFogColor,
                                                  kAmbientLight};
    VColorButton* AddColorButton(int id, const char* text, int x, int y);

    CEnvironment& env;
    std::array<CVector, 5> colours;
    bool shadows = false;
    double fog = 0.0;
    double stars = 0.0;
    bool enablePoles = false;
    double poleTension = 0.0;
    double shellSize = 0.0;
    std::string name;
};
