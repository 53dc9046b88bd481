// Clouds evaluation and stream record.
#include "material/CloudsTexture.h"
#include "material/TextureDialogs.h"

#include "material/Noise.h"
#include "material/NoiseTextureRecord.h"
#include "material/TextureMath.h"
#include "model/Layer.h"

// Shifts a layer-local point by turbulence, samples the noise there and turns the value into a
// colour through the colour map.
VELTRAX_IMPLEMENT_SERIAL(VCloudsTexture, VNoiseTexture::classInfo, 0);

bool VCloudsTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

CVector VCloudsTexture::ColourAt(const VNoise& noise, const CVector& q) const {
    CVector p = q;
    // With zero turbulence the shift would be zero, so its noise is not computed.
    if (turbulence != 0.0) p = p + noise.VectorTurbulence(p) * turbulence;
    return colorMap.Lookup(noise.Noise(p));
}

void VCloudsTexture::Evaluate(VLayer* layer, const CVector& point, const CVector&, CVector& colour,
                              CVector&, CVector&, CVector&) const {
    // Without a layer or a noise source the caller's colour stays.
    if (layer && noise) colour = ColourAt(*noise, layer->ToLocal(point));
}

void VCloudsTexture::Serialize(VArchiveStream& ar) {
    SerializeTurbulenceAndMap(ar, turbulence, colorMap);
}
