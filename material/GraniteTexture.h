// The granite texture: one colour scaled by a sum of six octaves of noise.
#pragma once

#include "material/NoiseTexture.h"
#include "model/Vector.h"

/// Scales its Color by a six-octave sum of |0.5 - noise|, which stays below 1, so granite
/// never exceeds its colour. Changes only the colour.
class VGraniteTexture : public VNoiseTexture {
    VELTRAX_DECLARE_CLASS(VGraniteTexture)

    std::string GetName() const override { return "Granite"; }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesColor() const override { return true; }
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1 and the colour: 26 bytes.
    void Serialize(VArchiveStream& ar) override;

    /// The colour at the layer-local point q.
    CVector ColourAt(const VNoise& noise, const CVector& q) const;

    CVector color{0.0, 0.0, 0.0};
};
