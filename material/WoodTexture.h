// The wood texture: cylindrical rings of two colours around the layer's z axis.
#pragma once

#include "material/Texture.h"
#include "model/Vector.h"

/// Rings around the layer's z axis, Base Color for the inner Percent Base of every Radial
/// Ring Size band and Grain Color for the rest; Radial Waves makes the rings wavy around the
/// axis and Length per Twist turns the waves along z. Changes only the colour.
class VWoodTexture : public VTexture {
    VELTRAX_DECLARE_CLASS(VWoodTexture)

    std::string GetName() const override { return "Wood"; }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesColor() const override { return true; }
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1, the four numbers and the two colours: 82 bytes.
    void Serialize(VArchiveStream& ar) override;

    /// The colour at the layer-local point q. A band position that is not finite (a zero
    /// Length per Twist or Radial Ring Size, possible only from a file) counts as the start
    /// of a band.
    CVector ColourAt(const CVector& q) const;

    CVector baseColor{255.0, 128.0, 64.0};
    CVector grainColor{128.0, 64.0, 32.0};
    double radialWaves = 0.0;
    double lengthPerTwist = 1.0;
    /// Fraction (not percent) of each band drawn in Base Color.
    double percentBase = 0.7;
    double radialRingSize = 0.2;
};
