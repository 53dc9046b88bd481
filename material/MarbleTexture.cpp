// Marble evaluation and stream record.
#include "material/MarbleTexture.h"
#include "material/TextureDialogs.h"

#include "material/Noise.h"
#include "material/NoiseTextureRecord.h"
#include "material/TextureMath.h"
#include "model/Layer.h"

// Colours a point by its local x, shifted by turbulence and folded so that the colour map runs
// forwards and then back.
VELTRAX_IMPLEMENT_SERIAL(VMarbleTexture, VNoiseTexture::classInfo, 0);

bool VMarbleTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

CVector VMarbleTexture::ColourAt(const VNoise& noise, const CVector& q) const {
    double m = Frac1(q.x + turbulence * noise.Turbulence(q));
    // Mirrors the upper half: 0.75 becomes 0.25, and both look up 0.5. The doubling below
    // stretches the folded 0..0.5 over the whole map.
    if (m > 0.5) m = 1.0 - m;
    return colorMap.Lookup(2.0 * m);
}

void VMarbleTexture::Evaluate(VLayer* layer, const CVector& point, const CVector&, CVector& colour,
                              CVector&, CVector&, CVector&) const {
    if (layer && noise) colour = ColourAt(*noise, layer->ToLocal(point));
}

void VMarbleTexture::Serialize(VArchiveStream& ar) {
    SerializeTurbulenceAndMap(ar, turbulence, colorMap);
}
