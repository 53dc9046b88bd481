// Granite evaluation and stream record.
#include "material/GraniteTexture.h"
#include "material/TextureDialogs.h"

#include "material/Noise.h"
#include "material/TextureMath.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"

#include <cmath>

// Scales a single colour by noise summed over six octaves. Evaluate takes the point into the
// layer's space for ColourAt, and leaves the colour alone when layer or noise is null.
VELTRAX_IMPLEMENT_SERIAL(VGraniteTexture, VNoiseTexture::classInfo, 0);

bool VGraniteTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

CVector VGraniteTexture::ColourAt(const VNoise& noise, const CVector& q) const {
    double s = 0.0, f = 1.0;
    for (int octave = 0; octave < 6; ++octave) {
        // The frequency doubles while the weight halves, from 1 down to 1/32. The weights add up
        // to 1.96875, so noise within 0..1 keeps s at or below 0.984375.
        s += std::fabs(0.5 - noise.Noise(q * 4.0 * f)) / f;
        f *= 2.0;
    }
    return color * s;
}

void VGraniteTexture::Evaluate(VLayer* layer, const CVector& point, const CVector&, CVector& colour,
                               CVector&, CVector&, CVector&) const {
    if (layer && noise) colour = ColourAt(*noise, layer->ToLocal(point));
}

void VGraniteTexture::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
    } else if (ar.ReadWord() != 1) {
        return;
    }
    color.Serialize(ar);
}
