// Rolling bumps evaluation and stream record.
#include "material/RollingBumpsTexture.h"
#include "material/TextureDialogs.h"

#include "material/SurfaceMapping.h"
#include "material/TextureMath.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"

#include <cmath>

// Shades a smooth surface as a grid of bumps by adding two independent sine slopes to the normal.
// Prepare derives the shared k and amplitude once, and the const evaluation only reads them, so
// render threads need no lock. Editing or loading changes the stored fields alone, and the slopes
// follow at the next derivation.
VELTRAX_IMPLEMENT_SERIAL(VRollingBumpsTexture, VTexture::classInfo, 0);

bool VRollingBumpsTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

void VRollingBumpsTexture::Prepare(const VTextureContext&) {
    DeriveConstants();
}

void VRollingBumpsTexture::DeriveConstants() {
    k = kTwoPi / waveLength;
    // The factor k comes from differentiating the cosine height field, and the minus sign leans
    // the normal away from rising ground. The defaults give -(0.01 * 31.4), about -0.314, so one
    // sine alone tilts by at most about 17 degrees.
    amplitude = -(height * k);
}

bool VRollingBumpsTexture::BentNormal(const CVector& q, const CVector& normal, const CVector& t,
                                      const CVector& u, CVector& normalOut) const {
    VSurfacePoint uv;
    if (!MapToUV(mapping, q, uv)) return false;
    // A full turn now covers 0..2, so the bumps meet at the seam when 2 / waveLength is whole: 0.2
    // gives ten around.
    if (mapping != MappingPlane) uv.u *= 2.0;
    const CVector bent = Normalized(normal + t * (amplitude * std::sin(k * uv.v + yPhase)) +
                                    u * (amplitude * std::sin(k * uv.u + xPhase)));
    // A zero wave length makes k infinite and its sine NaN, which ends here.
    if (!IsFinite(bent)) return false;
    normalOut = bent;
    return true;
}

void VRollingBumpsTexture::Evaluate(VLayer* layer, const CVector& point, const CVector& normal,
                                    CVector&, CVector&, CVector&, CVector& normalOut) const {
    if (!layer) return;
    CVector t, u;
    TangentFrame(*layer, normal, t, u);
    BentNormal(layer->ToLocal(point), normal, t, u, normalOut);
}

void VRollingBumpsTexture::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteDouble(height);
        ar.WriteDouble(xPhase);
        ar.WriteDouble(yPhase);
        ar.WriteDouble(waveLength);
        ar.WriteShort(mapping);
    } else {
        if (ar.ReadWord() != 1) return;
        height = ar.ReadDouble();
        xPhase = ar.ReadDouble();
        yPhase = ar.ReadDouble();
        waveLength = ar.ReadDouble();
        mapping = ar.ReadShort();
    }
}
