// Each polygon's extent on the three axes, as the octree build sorts polygons into octants.
#pragma once

#include "render/PreparedScene.h"

#include <cstdint>

/// The least and greatest coordinate of every polygon's vertices on each axis, held as
/// 16-bit steps of a grid over the scene box rounded outwards (12 bytes a polygon instead
/// of 48): a comparison with a node's centre is then exact unless the centre and the bound
/// lie in the same step of the grid, and then the polygon's vertices decide. A polygon
/// whose bounds leave the grid (or are not numbers) is always decided by its vertices.
class VPolygonBounds {
public:
    static constexpr int kLastStep = 65535;

    /// The bounds of every polygon of the scene over the grid of the box from `low` to
    /// `high`, computed on up to `threads` threads.
    VPolygonBounds(const VPreparedScene& scene, const VVec3& low, const VVec3& high, int threads);
    /// The table for the grid of the box from `low` to `high`, its bounds unset: for a
    /// scene still being written, whose writers compute each polygon's with Compute.
    VPolygonBounds(const VPreparedScene& scene, const VVec3& low, const VVec3& high);
    /// The grid of the box that holds the scene's box points (none: an empty one).
    static VPolygonBounds OverBoxPoints(const VPreparedScene& scene);

    /// Computes the bounds of polygons [first, end) from their vertices.
    void Compute(size_t first, size_t end);
    /// True when the table holds a bound for every polygon of `of`.
    bool Covers(const VPreparedScene& of) const {
        return &of == &scene && steps.size() == 6 * scene.polygons.size();
    }

    /// A node's centre as the grid steps are compared with it: on each axis the last step
    /// at or below it and the first at or above it.
    struct Centre {
        Centre(const VPolygonBounds& bounds, const VVec3& centre);
        double exact[3];
        int32_t atOrBelow[3]; // -1 when every step lies above
        int32_t atOrAbove[3]; // kLastStep + 1 when every step lies below
    };

    /// The octants (bit k: octant k) polygon p's vertices touch around a node's centre:
    /// the high side of an axis when some coordinate is above the centre's, the low side
    /// when some is at or below it (values that are not numbers take part in neither).
    uint8_t Octants(uint32_t p, const Centre& c) const {
        const uint16_t* b = steps.data() + 6 * size_t(p);
        // Per side: 1 yes, 0 no, 2 the grid cannot tell.
        int high[3], low[3];
        bool sure = b[0] <= b[3]; // a polygon off the grid has its first bounds crossed
        for (int a = 0; a < 3; ++a) {
            const int lo = b[a], hi = b[3 + a];
            // The greatest coordinate lies above step hi - 1 and at or below step hi.
            high[a] = hi > c.atOrBelow[a] ? (hi - 1 >= c.atOrAbove[a] ? 1 : 2) : 0;
            // The least coordinate lies at or above step lo and below step lo + 1.
            low[a] = lo + 1 <= c.atOrBelow[a] ? 1 : (lo > c.atOrBelow[a] ? 0 : 2);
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
    void Release() { VBulkVector<uint16_t>().swap(steps); }
    bool Released() const { return steps.empty() && !scene.polygons.empty(); }

private:
    /// Polygon p's bounds from its vertices (min x, y, z, max x, y, z).
    void Exact(uint32_t p, double out[6]) const;
    /// The coordinate of grid step k on axis a; never decreasing as k grows.
    double Step(int a, int k) const { return origin[a] + double(k) * stride[a]; }
    /// The last step at or below v (-1 when none), and the first at or above it
    /// (kLastStep + 1 when none).
    int32_t LastAtOrBelow(int a, double v) const;
    int32_t FirstAtOrAbove(int a, double v) const;

    const VPreparedScene& scene;
    double origin[3], stride[3];
    VBulkVector<uint16_t> steps; // min x, y, z rounded down, max x, y, z rounded up
};
