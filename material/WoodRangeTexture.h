// The wood - range texture: turbulent spherical rings coloured by a map.
#pragma once

#include "material/ColorMap.h"
#include "material/NoiseTexture.h"
#include "model/Vector.h"

/// Colours spherical rings around the layer origin, wobbled by the vector turbulence and
/// Turbulence, through its colour map.
class VWoodRangeTexture : public VNoiseTexture {
    VELTRAX_DECLARE_CLASS(VWoodRangeTexture)

    std::string GetName() const override { return "Wood - Range"; }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesColor() const override { return true; }
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1, Turbulence and the colour map: 600 bytes.
    void Serialize(VArchiveStream& ar) override;

    /// The colour at the layer-local point q.
    CVector ColourAt(const VNoise& noise, const CVector& q) const;

    double turbulence = 1.0;
    ColorMap colorMap;
};
