// Radial wave evaluation and stream record.
#include "material/RadialWaveTexture.h"
#include "material/TextureDialogs.h"

#include "material/SurfaceMapping.h"
#include "material/TextureMath.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"

#include <cmath>

// Tilts the normal in rings around the centre of the mapping, leaving the surface itself flat.
// DeriveConstants must turn the stored fields into k and amplitude before a render; until then
// both are zero and the normal keeps its direction. Evaluate moves the hit point into layer space,
// builds the tangent frame and leaves the slope to BentNormal.
VELTRAX_IMPLEMENT_SERIAL(VRadialWaveTexture, VTexture::classInfo, 0);

bool VRadialWaveTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

void VRadialWaveTexture::Prepare(const VTextureContext&) {
    DeriveConstants();
}

void VRadialWaveTexture::DeriveConstants() {
    // Phase adds to the wave length, so it stretches the rings instead of shifting them; the
    // defaults give 2 pi / 0.2, about 31.4.
    k = kTwoPi / (phase + waveLength);
    amplitude = radiusAtHalfAmplitude * height * 0.5;
}

bool VRadialWaveTexture::BentNormal(const CVector& q, const CVector& normal, const CVector& t,
                                    const CVector& u, CVector& normalOut) const {
    VSurfacePoint uv;
    if (!MapToUV(mapping, q, uv)) return false;
    double cu = uv.u - 0.5;
    const double cv = uv.v - 0.5;
    // Around a sphere or cylinder u spans a whole turn, so cu is widened to -1..1 while cv stays
    // in -0.5..0.5.
    if (mapping != MappingPlane) cu *= 2.0;
    const double r2 = cu * cu + cv * cv;
    const double r = std::sqrt(r2);
    const double a = k * r;
    // Minus the derivative of amplitude * cos(k r) / r, divided by r once more so that multiplying
    // by cu and cv splits it into its two parts.
    const double s = ((std::cos(a) / r + k * std::sin(a)) / r2) * amplitude;
    const CVector d = Normalized(CVector(s * cu, s * cv, 1.0));
    const CVector bent = Normalized(normal * d.z + t * d.y + u * d.x);
    // The slope is infinite at the centre and for a zero Phase + Wave Length; the surface
    // there keeps its own normal.
    if (!std::isfinite(s) || !IsFinite(bent)) return false;
    normalOut = bent;
    return true;
}

void VRadialWaveTexture::Evaluate(VLayer* layer, const CVector& point, const CVector& normal,
                                  CVector&, CVector&, CVector&, CVector& normalOut) const {
    if (!layer) return;
    CVector t, u;
    TangentFrame(*layer, normal, t, u);
    // The result can be dropped: on false normalOut still holds the normal it arrived with.
    BentNormal(layer->ToLocal(point), normal, t, u, normalOut);
}

void VRadialWaveTexture::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteDouble(height);
        ar.WriteDouble(phase);
        ar.WriteDouble(waveLength);
        ar.WriteShort(mapping);
        ar.WriteDouble(radiusAtHalfAmplitude);
    } else {
        if (ar.ReadWord() != 1) return;
        height = ar.ReadDouble();
        phase = ar.ReadDouble();
        waveLength = ar.ReadDouble();
        mapping = ar.ReadShort();
        radiusAtHalfAmplitude = ar.ReadDouble();
    }
}
