// The roughness texture: bends the normal by vector noise or vector turbulence.
#pragma once

#include "material/NoiseTexture.h"
#include "model/Vector.h"

#include <cstdint>

/// Tilts the normal within the tangent plane by Roughness times the vector noise (mode 0,
/// "Use Noise") or the vector turbulence (any other mode, "Use Turbulence") at ten times the
/// local point. The noise components are not centred, so the tilt always leans towards +T and
/// +U. Changes only the normal.
class VRoughnessTexture : public VNoiseTexture {
    VELTRAX_DECLARE_CLASS(VRoughnessTexture)

    std::string GetName() const override { return "Roughness"; }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesNormal() const override { return true; }
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1, Roughness and mode: 12 bytes.
    void Serialize(VArchiveStream& ar) override;

    /// The bent normal at the layer-local point q with T and U the tangent frame at normal;
    /// false, normalOut untouched, when the tilt is negligible (or not finite).
    bool BentNormal(const VNoise& noise, const CVector& q, const CVector& normal, const CVector& t,
                    const CVector& u, CVector& normalOut) const;

    double roughness = 0.5;
    std::int16_t mode = 0;
};
