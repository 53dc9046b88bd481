// Each polygon's extent on the three axes, as the octree build sorts polygons into octants.
#pragma once

#include "render/PreparedScene.h"

#include <cstdint>

/// The least and greatest coordinate of every polygon's vertices on each axis, held as
/// floats rounded outwards (24 bytes a polygon instead of 48): a comparison with a node's
/// centre is then exact unless the centre lies within one float step inside the bound,
/// and then the polygon's vertices decide.
class VPolygonBounds {
public:
    /// The bounds of every polygon of the scene, computed on up to `threads` threads.
    VPolygonBounds(const VPreparedScene& scene, int threads);

    /// A node's centre as the rounded bounds are compared with it: on each axis the
    /// nearest floats at or above and at or below it.
    struct Centre {
        explicit Centre(const VVec3& centre);
        double exact[3];
        float up[3], down[3];
        bool isFloat[3];
    };

    /// The octants (bit k: octant k) polygon p's vertices touch around a node's centre:
    /// the high side of an axis when some coordinate is above the centre's, the low side
    /// when some is at or below it (values that are not numbers take part in neither).
    uint8_t Octants(uint32_t p, const Centre& c) const {
        const float* b = rounded.data() + 6 * size_t(p);
        // Per side: 1 yes, 0 no, 2 the float cannot tell (the centre lies within a float
        // step of the bound).
        int high[3], low[3];
        bool sure = true;
        for (int a = 0; a < 3; ++a) {
            const float hi = b[3 + a], lo = b[a];
            // The greatest coordinate (rounded up) above the centre.
            high[a] = hi > c.up[a] ? 1 : (hi == c.up[a] && !c.isFloat[a] ? 2 : 0);
            // The least coordinate (rounded down) at or below it.
            low[a] = lo < c.down[a] ? 1 : (lo == c.down[a] ? 2 : 0);
            sure = sure && high[a] != 2 && low[a] != 2;
        }
        if (!sure) {
            double exact[6];
            Exact(p, exact);
            for (int a = 0; a < 3; ++a) {
                high[a] = exact[3 + a] > c.exact[a];
                low[a] = exact[a] <= c.exact[a];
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
    /// Polygon p's bounds from its vertices (min x, y, z, max x, y, z).
    void Exact(uint32_t p, double out[6]) const;

    const VPreparedScene& scene;
    VBulkVector<float> rounded; // min x, y, z rounded down, max x, y, z rounded up
};
