// Checkerboard evaluation and stream record.
#include "material/CheckTexture.h"
#include "material/TextureDialogs.h"

#include "material/SurfaceMapping.h"
#include "material/TextureMath.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"

#include <cmath>

// Colours a point by the parity of the grid cell it falls in. Evaluate moves the point into layer
// coordinates and ColourAt twists it around the z axis, maps it to (u, v) and picks one of two
// colours. Nothing has to be loaded beforehand, since the result depends only on the settings and
// the point.
VELTRAX_IMPLEMENT_SERIAL(VCheckTexture, VTexture::classInfo, 0);

bool VCheckTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

bool VCheckTexture::ColourAt(const CVector& q, CVector& colour) const {
    // Turn the point around the z axis by the twist; the angle is measured from +y towards +x
    // and offset by half a turn, so even without twist (x, y) becomes (-y, -x).
    const double r = std::sqrt(q.x * q.x + q.y * q.y);
    double theta = q.y == 0.0 ? kHalfPi : std::atan2(q.x, q.y) + kPi;
    // The constant is pi / 180, turning degrees into radians. A twist of 18 at distance 5 from the
    // axis adds 90 degrees.
    theta += twistPerRadialUnit * 0.017453292519944444 * r;
    // Only the angle changes; the distance from the axis and the height stay the same.
    const CVector turned(std::cos(theta) * r, std::sin(theta) * r, q.z);

    VSurfacePoint uv;
    if (!MapToUV(mapping, turned, uv)) return false;
    const std::int32_t i = TruncateToInt32(verticalRepetitions * uv.v);
    const std::int32_t j = TruncateToInt32(horizontalRepetitions * uv.u);
    // The lowest bit of the exclusive or is set when one index is odd and the other even. With 6
    // by 6 cells, u = 0.4 and v = 0.5 give j = 2 and i = 3, so firstColor; u = 0.2 gives j = 1 and
    // secondColor.
    colour = ((i ^ j) & 1) ? firstColor : secondColor;
    return true;
}

void VCheckTexture::Evaluate(VLayer* layer, const CVector& point, const CVector&, CVector& colour,
                             CVector& filter, CVector& reflect, CVector&) const {
    if (!layer) return;
    CVector result;
    if (!ColourAt(layer->ToLocal(point), result)) return;
    colour = result;
    filter = result;
    reflect = result;
}

void VCheckTexture::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteShort(mapping);
        // Vertical is stored before horizontal, and the reading branch has to match.
        ar.WriteWord(verticalRepetitions);
        ar.WriteWord(horizontalRepetitions);
        ar.WriteByte(colorFlag);
        ar.WriteByte(filterFlag);
        ar.WriteByte(reflectFlag);
        ar.WriteDouble(twistPerRadialUnit);
        firstColor.Serialize(ar);
        secondColor.Serialize(ar);
    } else {
        // An unknown version keeps the current settings and leaves the rest unread.
        if (ar.ReadWord() != 1) return;
        mapping = ar.ReadShort();
        verticalRepetitions = ar.ReadWord();
        horizontalRepetitions = ar.ReadWord();
        colorFlag = ar.ReadByte();
        filterFlag = ar.ReadByte();
        reflectFlag = ar.ReadByte();
        twistPerRadialUnit = ar.ReadDouble();
        firstColor.Serialize(ar);
        secondColor.Serialize(ar);
    }
}
