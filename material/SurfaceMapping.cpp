// Sphere, cylinder and plane mappings and the tangent frame of a layer.
#include "material/SurfaceMapping.h"

#include "material/TextureMath.h"
#include "model/Axis.h"

#include <algorithm>
#include <cmath>

using namespace texmath;

namespace {

/// The angle around the z axis scaled to 0..1.
double AroundZ(const CVector& q) {
    return (std::atan2(q.y, q.x) * 0.3183098861837697 + 1.0) * 0.5;
}

} // namespace

bool MapToUV(int mapping, const CVector& q, VSurfacePoint& uv) {
    switch (mapping) {
    case MappingSphere: {
        double length = CVector::Length(q);
        // Rounding may put the quotient a hair outside -1..1; asin must not see that.
        double phi = length == 0.0 ? 0.0 : std::asin(std::clamp(q.z / length, -1.0, 1.0));
        uv.u = AroundZ(q);
        uv.v = (phi * -0.6366197723675394 + 1.0) * 0.5;
        return true;
    }
    case MappingCylinder:
        uv.u = AroundZ(q);
        uv.v = (1.0 - q.z) * 0.5;
        return true;
    case MappingPlane:
        uv.u = (q.y + 1.0) * 0.5;
        uv.v = (q.x + 1.0) * 0.5;
        return true;
    default:
        return false;
    }
}

void TangentFrame(const VAxis& layerAxis, const CVector& normal, CVector& t, CVector& u) {
    const CVector origin = layerAxis.ToWorld(CVector(0.0, 0.0, 0.0));
    const CVector zAxis = Normalized(layerAxis.ToWorld(CVector(0.0, 0.0, 1.0)) - origin);
    t = CVector::Cross(zAxis, normal);
    if (CVector::Length(t) < 1e-09) t = layerAxis.ToWorld(CVector(0.0, 1.0, 0.0)) - origin;
    t = Normalized(t);
    u = Normalized(CVector::Cross(t, normal));
}
