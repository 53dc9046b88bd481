// Roughness evaluation and stream record.
#include "material/RoughnessTexture.h"
#include "material/TextureDialogs.h"

#include "material/Noise.h"
#include "material/SurfaceMapping.h"
#include "material/TextureMath.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"

// Roughens a surface by leaning its normal by a noise vector sampled at the layer-local point.
// Prepare in the base class must supply the generator first; a loaded or cloned texture has none
// and leaves the normal alone until then. Evaluate passes the generator on to BentNormal, which
// keeps no state between hits.
VELTRAX_IMPLEMENT_SERIAL(VRoughnessTexture, VNoiseTexture::classInfo, 0);

bool VRoughnessTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

bool VRoughnessTexture::BentNormal(const VNoise& noise, const CVector& q, const CVector& normal,
                                   const CVector& t, const CVector& u, CVector& normalOut) const {
    const CVector p = (q * 10.0);
    // Turbulence can reach 127/64, nearly twice the range of plain noise, so the same roughness
    // may tilt further. With roughness 0.5, a noise value of 0.5 gives a slope of 0.25.
    const CVector d = (mode != 0 ? noise.VectorTurbulence(p) : noise.VectorNoise(p)) * roughness;
    // Written as a negated comparison so that a NaN length also returns false.
    if (!(CVector::Length(d) > 1e-05)) return false;
    const CVector bent = Normalized(normal + t * d.y + u * d.x);
    if (!IsFinite(bent)) return false;
    normalOut = bent;
    return true;
}

void VRoughnessTexture::Evaluate(VLayer* layer, const CVector& point, const CVector& normal,
                                 CVector&, CVector&, CVector&, CVector& normalOut) const {
    if (!layer || !noise) return;
    CVector t, u;
    TangentFrame(*layer, normal, t, u);
    BentNormal(*noise, layer->ToLocal(point), normal, t, u, normalOut);
}

void VRoughnessTexture::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteDouble(roughness);
        ar.WriteShort(mode);
    } else {
        if (ar.ReadWord() != 1) return;
        roughness = ar.ReadDouble();
        mode = ar.ReadShort();
    }
}
