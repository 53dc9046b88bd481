// Construction of the noise tables and the lattice noise evaluation.
#include "material/Noise.h"

#include "material/Random.h"

#include <cmath>

namespace {

/// Converts a draw of 0..32767 to a component in [-0.5, 0.5): values with bit 14 set stand for
/// the negative half.
double DrawComponent(VRandom& random) {
    int r = random.Draw();
    if (r & 0x4000) r -= 32768;
    return r * 3.0518509475997192e-05;
}

/// The floor of a coordinate as a 32-bit lattice index. Coordinates beyond the 32-bit range
/// wrap around instead of being undefined; NaN gives 0 (its noise is 0 anyway).
std::uint32_t LatticeIndex(double value) {
    if (!(value > -4.0e18))
        return value < 0.0 ? static_cast<std::uint32_t>(INT64_C(-4000000000000000000)) : 0u;
    if (!(value < 4.0e18)) return static_cast<std::uint32_t>(INT64_C(4000000000000000000));
    // Truncation rounded down: cheaper than a library floor on the baseline instruction set.
    std::int64_t whole = static_cast<std::int64_t>(value);
    if (static_cast<double>(whole) > value) --whole;
    return static_cast<std::uint32_t>(whole);
}

/// abs() of a wrapped 32-bit sum, masked to the table, as the lattice hash uses it.
int HashIndex(std::uint32_t a, std::uint32_t b) {
    std::uint32_t sum = a + b;
    std::uint32_t magnitude = (sum & 0x80000000u) ? 0u - sum : sum;
    return static_cast<int>(magnitude & VNoise::tableMask);
}

/// The falloff 1 - 3t^2 + 2t^3 for t < 1, zero beyond.
double Falloff(double t) {
    return t < 1.0 ? 1.0 - 3.0 * t * t + 2.0 * t * t * t : 0.0;
}

} // namespace

VNoise::VNoise(VRandom& random) : gradients(tableSize), permutation(tableSize) {
    for (int i = 0; i < tableSize; ++i)
        permutation[i] = static_cast<std::uint16_t>(i);
    for (int i = 0; i < tableSize; ++i) {
        int j = random.Draw() % tableSize;
        std::uint16_t swap = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = swap;
    }
    for (Gradient& g : gradients) {
        for (double& c : g.c)
            c = DrawComponent(random);
        double length = std::sqrt(g.c[0] * g.c[0] + g.c[1] * g.c[1] + g.c[2] * g.c[2]);
        if (length != 0.0)
            for (double& c : g.c)
                c /= length;
    }
}

double VNoise::Noise(double x, double y, double z) const {
    const std::uint32_t ix = LatticeIndex(x), iy = LatticeIndex(y), iz = LatticeIndex(z);
    // Offsets and weights along each axis for the two lattice planes around the point; the
    // corner term uses the absolute offsets both in the weights and in the dot product.
    double dx[2], dy[2], dz[2], wx[2], wy[2], wz[2];
    int hz[2];
    for (int n = 0; n < 2; ++n) {
        dx[n] = std::fabs(x - static_cast<double>(static_cast<std::int32_t>(ix + n)));
        dy[n] = std::fabs(y - static_cast<double>(static_cast<std::int32_t>(iy + n)));
        dz[n] = std::fabs(z - static_cast<double>(static_cast<std::int32_t>(iz + n)));
        wx[n] = Falloff(dx[n]);
        wy[n] = Falloff(dy[n]);
        wz[n] = Falloff(dz[n]);
        hz[n] = permutation[HashIndex(iz + n, 0u)];
    }
    // The inner two hash levels do not depend on the x corner; look them up once.
    int hyz[2][2];
    for (int b = 0; b < 2; ++b)
        for (int c = 0; c < 2; ++c)
            hyz[b][c] = permutation[HashIndex(iy + b, static_cast<std::uint32_t>(hz[c]))];
    double sum = 0.0;
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            for (int c = 0; c < 2; ++c) {
                const int h = permutation[HashIndex(ix + a, static_cast<std::uint32_t>(hyz[b][c]))];
                const double* g = gradients[h].c;
                sum += wx[a] * wy[b] * wz[c] * (g[0] * dx[a] + g[1] * dy[b] + g[2] * dz[c]);
            }
        }
    }
    double v = 0.5 + sum;
    if (!(v > 0.0)) return 0.0;
    if (v > 1.0) return 1.0;
    return v;
}

CVector VNoise::VectorNoise(const CVector& p) const {
    const double ox = 1000.2, oy = 1000.5, oz = 1000.8;
    return CVector(Noise(CVector(p.x - ox, p.y - oy, p.z - oz)), Noise(p),
                   Noise(CVector(p.x + ox, p.y + oy, p.z + oz)));
}

double VNoise::Turbulence(const CVector& p) const {
    double t = 0.0, s = 1.0;
    do {
        t += std::fabs(Noise(CVector(p.x / s, p.y / s, p.z / s))) * s;
        s *= 0.5;
    } while (s > 0.1);
    return t;
}

CVector VNoise::VectorTurbulence(const CVector& p) const {
    double tx = 0.0, ty = 0.0, tz = 0.0, s = 1.0;
    do {
        const CVector n = VectorNoise(CVector(p.x / s, p.y / s, p.z / s));
        tx += n.x * s;
        ty += n.y * s;
        tz += n.z * s;
        s *= 0.5;
    } while (s >= 0.01);
    return CVector(tx, ty, tz);
}
