// The colour of a ray that leaves the scene: stars, horizon and the two poles.
#pragma once

#include "render/Vec3.h"

class VRandom;

/// The environment values the sky is made of (colours on the 0..255 scale).
struct VSkyParameters {
    VVec3 positivePole;
    VVec3 horizon;
    VVec3 negativePole;
    bool enablePoles = false;
    double stars = 0.0;       // percent of escaping rays that show a star
    double poleTension = 1.0; // exponent of the horizon-to-pole blend
    double shellSize = 30000.0;
};

/// 1 / 32767 as the double the star test uses.
inline constexpr double kRandomScale = 3.051850947599719e-05;

/// The star test of one escaping ray: draws one value, and a second one for the
/// brightness when the ray shows a star (then true, with brightness in 0.25..1).
/// Draws nothing when stars is 0.
bool DrawStar(VRandom& random, double stars, double& brightness);

/// The sky without stars: the horizon, or with poles on the blend towards the pole
/// the ray's point on the sky sphere lies nearer to. A ray that misses the sphere
/// (its origin outside the shell) gets the horizon.
VVec3 SkyColor(const VSkyParameters& sky, const VVec3& origin, const VVec3& direction);

/// The colour of a star of the given brightness.
inline VVec3 StarColor(double brightness) {
    double c = 255.0 * brightness;
    return {c, c, c};
}
