// Colour range evaluation and stream record.
#include "material/ColorRangeTexture.h"
#include "material/TextureDialogs.h"

#include "material/Noise.h"
#include "material/TextureMath.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"

#include <cmath>

// Reduces a layer-local point to one number, shifts it by turbulence and colours it through the
// map. Evaluate converts the point and leaves the choice of number to ColourAt; without a layer or
// noise the incoming colour stays.
VELTRAX_IMPLEMENT_SERIAL(VColorRangeTexture, VNoiseTexture::classInfo, 0);

bool VColorRangeTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

bool VColorRangeTexture::ColourAt(const VNoise& noise, const CVector& q, CVector& colour) const {
    const double off = turbulence != 0.0 ? noise.Turbulence(q * 10.0) * turbulence : 0.0;
    double value;
    switch (areas) {
    case 0:
        value = Frac1(q.z + off);
        break;
    case 1:
        value = Frac1(std::sqrt(q.x * q.x + q.y * q.y) + off);
        break;
    case 2:
        value = Frac1(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z) + off);
        break;
    case 3:
        // atan2 gives -pi..pi, so adding kPi and multiplying by about 1/(2 pi) yields a share of a
        // full turn: q.x = 0 with q.y = 1 gives 0.5.
        value = Frac1((std::atan2(q.x, q.y) + kPi) * 0.15915494309188485 + off);
        break;
    default:
        return false;
    }
    colour = colorMap.Lookup(value);
    return true;
}

void VColorRangeTexture::Evaluate(VLayer* layer, const CVector& point, const CVector&,
                                  CVector& colour, CVector&, CVector&, CVector&) const {
    if (layer && noise) ColourAt(*noise, layer->ToLocal(point), colour);
}

void VColorRangeTexture::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteDouble(turbulence);
        ar.WriteShort(areas);
    } else {
        // Returning here also skips the map, whose record follows these two values in the stream.
        if (ar.ReadWord() != 1) return;
        turbulence = ar.ReadDouble();
        areas = ar.ReadShort();
    }
    colorMap.Serialize(ar);
}
