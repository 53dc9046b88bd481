// Wood - range evaluation and stream record.
#include "material/WoodRangeTexture.h"
#include "material/TextureDialogs.h"

#include "material/Noise.h"
#include "material/NoiseTextureRecord.h"
#include "material/TextureMath.h"
#include "model/Layer.h"

#include <cmath>

// Evaluate takes the point into the layer's space and passes it to ColourAt, which displaces it by
// noise, turns its distance from the origin into a ring position and looks that up in the colour
// map. Without a layer or noise the colour stays as it came in.
VELTRAX_IMPLEMENT_SERIAL(VWoodRangeTexture, VNoiseTexture::classInfo, 0);

bool VWoodRangeTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

CVector VWoodRangeTexture::ColourAt(const VNoise& noise, const CVector& q) const {
    const CVector d = noise.VectorTurbulence(q);
    const double a = std::sin(Frac1(q.x + d.x) * kTwoPi);
    const double b = std::sin(Frac1(q.y + d.y) * kTwoPi);
    const CVector p = q + CVector(a, b, 0.0) * turbulence;
    double m = Frac1(CVector::Length(p));
    // Folds the upper half of each ring back, so the map runs up and then down: 3.8 gives 0.8,
    // folded to 0.2, looked up at 0.4.
    if (m > 0.5) m = 1.0 - m;
    return colorMap.Lookup(2.0 * m);
}

void VWoodRangeTexture::Evaluate(VLayer* layer, const CVector& point, const CVector&,
                                 CVector& colour, CVector&, CVector&, CVector&) const {
    if (layer && noise) colour = ColourAt(*noise, layer->ToLocal(point));
}

void VWoodRangeTexture::Serialize(VArchiveStream& ar) {
    SerializeTurbulenceAndMap(ar, turbulence, colorMap);
}
