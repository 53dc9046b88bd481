// Polygon bounds for the octree build, rounded outwards to floats.
#include "render/PolygonBounds.h"

#include "framework/ParallelFor.h"
#include "render/FloatRounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

VPolygonBounds::VPolygonBounds(const VPreparedScene& scene, int threads)
    : scene(scene), rounded(6 * scene.polygons.size()) {
    constexpr size_t kChunk = 16384;
    const size_t chunks = (scene.polygons.size() + kChunk - 1) / kChunk;
    ParallelFor(chunks, threads, [&](size_t chunk) {
        const size_t end = std::min(scene.polygons.size(), (chunk + 1) * kChunk);
        for (size_t p = chunk * kChunk; p < end; ++p) {
            double exact[6];
            Exact(uint32_t(p), exact);
            float* b = rounded.data() + 6 * p;
            for (int a = 0; a < 3; ++a) {
                b[a] = RoundedDown(exact[a]);
                b[3 + a] = RoundedUp(exact[3 + a]);
            }
        }
    });
}

VPolygonBounds::Centre::Centre(const VVec3& centre) {
    const double c[3] = {centre.x, centre.y, centre.z};
    for (int a = 0; a < 3; ++a) {
        exact[a] = c[a];
        up[a] = RoundedUp(c[a]);
        down[a] = RoundedDown(c[a]);
        isFloat[a] = double(up[a]) == c[a];
    }
}

void VPolygonBounds::Exact(uint32_t p, double out[6]) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const VPreparedPolygon& poly = scene.polygons[p];
    double lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    for (uint32_t c = 0; c < poly.cornerCount; ++c) {
        const VVec3& v = scene.positions[scene.cornerVertex[poly.firstCorner + c]];
        const double xyz[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            if (xyz[a] < lo[a]) lo[a] = xyz[a];
            if (xyz[a] > hi[a]) hi[a] = xyz[a];
        }
    }
    for (int a = 0; a < 3; ++a) {
        out[a] = lo[a];
        out[3 + a] = hi[a];
    }
}
