// Each polygon's extent on the three axes, as the octree build sorts polygons into octants.
#pragma once

#include "render/PreparedScene.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

/// The least and greatest coordinate of every polygon's vertices on each axis, held as
/// floats rounded outwards (24 bytes a polygon instead of 48): a comparison with a node's
/// centre is then exact unless the centre lies within one float step inside the bound,
/// and then the polygon's vertices decide.
class VPolygonBounds {
public:
    /// The bounds of every polygon of the scene, computed on up to `threads` threads.
    VPolygonBounds(const VPreparedScene& scene, int threads);

    /// The octants (bit k: octant k) polygon p's vertices touch around a node's centre:
    /// the high side of an axis when some coordinate is above the centre's, the low side
    /// when some is at or below it (values that are not numbers take part in neither).
    uint8_t Octants(uint32_t p, const VVec3& centre) const {
        const float* b = rounded.data() + 6 * size_t(p);
        bool sure = true;
        bool high[3], low[3];
        const double c[3] = {centre.x, centre.y, centre.z};
        for (int a = 0; a < 3; ++a) {
            high[a] = Above(b[3 + a], c[a], sure);
            low[a] = AtOrBelow(b[a], c[a], sure);
        }
        if (!sure) {
            double exact[6];
            Exact(p, exact);
            for (int a = 0; a < 3; ++a) {
                high[a] = exact[3 + a] > c[a];
                low[a] = exact[a] <= c[a];
            }
        }
        const unsigned x = (high[0] ? 0x0Fu : 0u) | (low[0] ? 0xF0u : 0u);
        const unsigned y = (high[1] ? 0x99u : 0u) | (low[1] ? 0x66u : 0u);
        const unsigned z = (high[2] ? 0x33u : 0u) | (low[2] ? 0xCCu : 0u);
        return uint8_t(x & y & z);
    }

    /// Frees the table (the build's join needs it no more).
    void Release() { VBulkVector<float>().swap(rounded); }
    bool Released() const { return rounded.empty() && !scene.polygons.empty(); }

private:
    /// "The greatest coordinate is above c", from the greatest rounded up.
    static bool Above(float high, double c, bool& sure) {
        if (!(double(high) > c)) return false;
        if (double(std::nextafter(high, -std::numeric_limits<float>::infinity())) >= c) return true;
        sure = false;
        return true;
    }
    /// "The least coordinate is at or below c", from the least rounded down.
    static bool AtOrBelow(float low, double c, bool& sure) {
        if (!(double(low) <= c)) return false;
        if (double(std::nextafter(low, std::numeric_limits<float>::infinity())) <= c) return true;
        sure = false;
        return true;
    }
    /// Polygon p's bounds from its vertices (min x, y, z, max x, y, z).
    void Exact(uint32_t p, double out[6]) const;

    const VPreparedScene& scene;
    VBulkVector<float> rounded; // min x, y, z rounded down, max x, y, z rounded up
};
