// Wood ring evaluation and stream record.
#include "material/WoodTexture.h"
#include "material/TextureDialogs.h"

#include "material/TextureMath.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"

#include <cmath>

// Colours a layer-local point by its distance from the z axis: ColourAt adds a wave that depends
// on angle and height, finds the place within a ring band and picks one of two colours.
VELTRAX_IMPLEMENT_SERIAL(VWoodTexture, VTexture::classInfo, 0);

bool VWoodTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

CVector VWoodTexture::ColourAt(const CVector& q) const {
    double r = std::sqrt(q.x * q.x + q.y * q.y);
    const double theta = q.y == 0.0 ? kHalfPi : std::atan2(q.x, q.y) + kPi;
    r += 2.0 * std::sin(theta * radialWaves + q.z / lengthPerTwist);
    // With the defaults a radius of 0.5 at z = 0 is 2.5 bands, so f is 0.5, below 0.7, and gives
    // baseColor. The wave can push r below zero, which makes f negative.
    double f = FractionTowardZero(r / radialRingSize);
    if (!std::isfinite(f)) f = 0.0;
    return percentBase > f ? baseColor : grainColor;
}

void VWoodTexture::Evaluate(VLayer* layer, const CVector& point, const CVector&, CVector& colour,
                            CVector&, CVector&, CVector&) const {
    if (layer) colour = ColourAt(layer->ToLocal(point));
}

void VWoodTexture::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteDouble(radialWaves);
        ar.WriteDouble(lengthPerTwist);
        ar.WriteDouble(percentBase);
        ar.WriteDouble(radialRingSize);
        baseColor.Serialize(ar);
        grainColor.Serialize(ar);
    } else {
        // With another leading word the fields keep their values and nothing more is read here.
        if (ar.ReadWord() != 1) return;
        radialWaves = ar.ReadDouble();
        lengthPerTwist = ar.ReadDouble();
        percentBase = ar.ReadDouble();
        radialRingSize = ar.ReadDouble();
        baseColor.Serialize(ar);
        grainColor.Serialize(ar);
    }
}
