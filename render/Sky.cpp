// Star draws from the shared sequence and the pole-gradient sky sphere.
#include "render/Sky.h"

#include "material/Random.h"

#include <cmath>

namespace {
constexpr double kTwoOverPi = 0.6366197723675394;
}

bool DrawStar(VRandom& random, double stars, double& brightness) {
    if (stars == 0.0) return false;
    double r = random.Draw() * kRandomScale;
    if (!(stars * 0.01 > r)) return false;
    brightness = random.Draw() * kRandomScale * 0.75 + 0.25;
    return true;
}

VVec3 SkyColor(const VSkyParameters& sky, const VVec3& o, const VVec3& d) {
    if (!sky.enablePoles) return sky.horizon;
    double a = Dot(d, d);
    double b = 2.0 * Dot(o, d);
    double q = Dot(o, o) - sky.shellSize * sky.shellSize;
    double discriminant = b * b - 4.0 * a * q;
    if (!(discriminant >= 0.0) || a == 0.0) return sky.horizon;
    double t = (std::sqrt(discriminant) - b) / (2.0 * a);
    VVec3 s = o + d * t;
    // Elevation: the angle between S and its projection on the xy plane.
    VVec3 flat(s.x, s.y, 0.0);
    double cosine = CosAngle(s, flat);
    if (cosine > 1.0) cosine = 1.0; // rounding may step just past 1
    double w0 = std::acos(cosine) * kTwoOverPi;
    double w = std::pow(w0, sky.poleTension);
    const VVec3& pole = s.z > 0.0 ? sky.positivePole : sky.negativePole;
    return pole * w + sky.horizon * (1.0 - w);
}
