// The colour range texture: areas of equal colour (planes, cylinders, spheres, radial planes).
#pragma once

#include "material/ColorMap.h"
#include "material/NoiseTexture.h"
#include "model/Vector.h"

#include <cstdint>

/// Colours the position across one family of areas of equal colour (XY planes, cylinders
/// around z, spheres at the origin or radial planes around z), offset by turbulence, through
/// its colour map.
class VColorRangeTexture : public VNoiseTexture {
    VELTRAX_DECLARE_CLASS(VColorRangeTexture)

    std::string GetName() const override { return "Color Range"; }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesColor() const override { return true; }
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1, Turbulence, Areas Of Equal Color and the colour map: 602 bytes.
    void Serialize(VArchiveStream& ar) override;

    /// The colour at the layer-local point q; false (colour untouched) for an Areas Of Equal
    /// Color value outside 0..3, which only a damaged file holds.
    bool ColourAt(const VNoise& noise, const CVector& q, CVector& colour) const;

    double turbulence = 0.0;
    /// 0 XY Planes, 1 Cylinders Around Z, 2 Spheres at Origin, 3 Radial Planes Around Z.
    std::int16_t areas = 0;
    ColorMap colorMap;
};
