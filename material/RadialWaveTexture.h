// The radial wave texture: ripples around the centre of the mapping that bend the normal.
#pragma once

#include "material/Texture.h"
#include "model/Vector.h"

#include <cstdint>

/// Bends the normal as a ripple H(r) = amplitude cos(k r) / r around the centre of the mapped
/// (u, v) square, whose height is Height / 2 at r = Radius at A/2. Changes only the normal.
class VRadialWaveTexture : public VTexture {
    VELTRAX_DECLARE_CLASS(VRadialWaveTexture)

    std::string GetName() const override { return "Radial Wave"; }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesNormal() const override { return true; }
    /// Derives k and the amplitude from the fields.
    void Prepare(const VTextureContext& context) override;
    /// The derivation of Prepare on its own.
    void DeriveConstants();
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1, Height, Phase, Wave Length, mapping and Radius at A/2: 36 bytes.
    void Serialize(VArchiveStream& ar) override;

    /// The bent normal for the layer-local point q, with T and U the tangent frame at normal.
    /// False, and normalOut untouched, where the ripple has no finite slope: at the exact
    /// centre, for a zero Phase + Wave Length, or for an unknown mapping.
    bool BentNormal(const CVector& q, const CVector& normal, const CVector& t, const CVector& u,
                    CVector& normalOut) const;

    double phase = 0.0;
    double radiusAtHalfAmplitude = 0.2;
    double height = 0.01;
    double waveLength = 0.2;
    std::int16_t mapping = 2;
    /// Derived by Prepare, never stored.
    double k = 0.0;
    double amplitude = 0.0;
};
