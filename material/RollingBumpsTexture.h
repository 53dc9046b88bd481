// The rolling bumps texture: a grid of smooth bumps over the mapped surface.
#pragma once

#include "material/Texture.h"
#include "model/Vector.h"

#include <cstdint>

/// Bends the normal as the height field -Height (cos(k u + X Phase) + cos(k v + Y Phase)) laid
/// over the tangent plane, one bump per Wave Length of u and of v. Changes only the normal.
class VRollingBumpsTexture : public VTexture {
    VELTRAX_DECLARE_CLASS(VRollingBumpsTexture)

    std::string GetName() const override { return "Rolling Bumps"; }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesNormal() const override { return true; }
    /// Derives k and the amplitude from the fields.
    void Prepare(const VTextureContext& context) override;
    /// The derivation of Prepare on its own.
    void DeriveConstants();
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1, Height, X Phase, Y Phase, Wave Length and mapping: 36 bytes.
    void Serialize(VArchiveStream& ar) override;

    /// The bent normal for the layer-local point q, with T and U the tangent frame at normal.
    /// False, and normalOut untouched, for a zero Wave Length (no finite k), a result that is
    /// not finite, or an unknown mapping.
    bool BentNormal(const CVector& q, const CVector& normal, const CVector& t, const CVector& u,
                    CVector& normalOut) const;

    double xPhase = 0.0;
    double yPhase = 0.0;
    double height = 0.01;
    double waveLength = 0.2;
    std::int16_t mapping = 2;
    /// Derived by Prepare, never stored.
    double k = 0.0;
    double amplitude = 0.0;
};
