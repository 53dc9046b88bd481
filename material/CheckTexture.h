// The checkerboard texture: two colours in a grid over the mapped surface.
#pragma once

#include "material/Texture.h"
#include "model/Vector.h"

#include <cstdint>

/// Alternates First Color and Second Color over a grid of Horizonal x Vertical cells of the
/// mapped (u, v) square, optionally twisted around the layer's z axis. The colour goes to the
/// colour, filter and reflect outputs alike; the three flags say which of them count.
class VCheckTexture : public VTexture {
    VELTRAX_DECLARE_CLASS(VCheckTexture)

    std::string GetName() const override { return "Checkerboard"; }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesColor() const override { return colorFlag != 0; }
    bool ModifiesFilter() const override { return filterFlag != 0; }
    bool ModifiesReflect() const override { return reflectFlag != 0; }
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1, mapping, the two repetition counts, the three flags, the twist and the two
    /// colours: 67 bytes.
    void Serialize(VArchiveStream& ar) override;

    /// The colour at the layer-local point q; false (colour untouched) for an unknown mapping.
    bool ColourAt(const CVector& q, CVector& colour) const;

    std::int16_t mapping = 0;
    std::uint16_t verticalRepetitions = 6;
    std::uint16_t horizontalRepetitions = 6;
    CVector firstColor{0.0, 0.0, 0.0};
    CVector secondColor{255.0, 255.0, 255.0};
    std::uint8_t colorFlag = 1;
    std::uint8_t filterFlag = 0;
    std::uint8_t reflectFlag = 0;
    /// Degrees of turn around the z axis per unit of distance from it.
    double twistPerRadialUnit = 0.0;
};
