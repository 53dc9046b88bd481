// The octree build's polygon bounds: every octant answer is the one the exact vertices give.
#include "render/PolygonBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

/// The octants the vertices of polygon p touch around centre c, from the doubles.
uint8_t ExactOctants(const VPreparedScene& scene, uint32_t p, const VVec3& c) {
    const VPreparedPolygon& poly = scene.polygons[p];
    bool high[3] = {}, low[3] = {};
    const double centre[3] = {c.x, c.y, c.z};
    for (uint32_t k = 0; k < poly.cornerCount; ++k) {
        const VVec3& v = scene.positions[scene.cornerVertex[poly.firstCorner + k]];
        const double xyz[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            high[a] = high[a] || xyz[a] > centre[a];
            low[a] = low[a] || xyz[a] <= centre[a];
        }
    }
    uint8_t mask = 0;
    for (int octant = 0; octant < 8; ++octant) {
        const bool sides[3] = {octant < 4, (octant & 3) == 0 || (octant & 3) == 3,
                               (octant & 3) <= 1};
        bool touches = true;
        for (int a = 0; a < 3; ++a)
            touches = touches && (sides[a] ? high[a] : low[a]);
        if (touches) mask = uint8_t(mask | 1u << octant);
    }
    return mask;
}

struct BoundsCase {
    const char* name;
    VVec3 low, high;  // the grid's box
    VVec3 at, spread; // where the polygons lie
};

// Boxes of every shape the scene box takes: ordinary, flat on an axis, far from the origin
// with a tiny extent (steps that rounding makes coincide), empty; polygons also outside the
// box and with coordinates that are not numbers. Centres at vertices' coordinates, at the
// grid's steps and next to both.
TEST(PolygonBounds, EveryOctantAnswerIsTheVerticesOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const BoundsCase cases[] = {
        {"ordinary", {-10, -10, -10}, {10, 10, 10}, {0, 0, 0}, {12, 12, 12}},
        {"flat", {-10, 0, -10}, {10, 0, 10}, {0, 0, 0}, {10, 0, 10}},
        {"far and tiny",
         {1e9, 1e9, 1e9},
         {1e9 + 1e-4, 1e9 + 1e-4, 1e9 + 1e-4},
         {1e9, 1e9, 1e9},
         {1e-4, 1e-4, 1e-4}},
        {"empty", {1e14, 1e14, 1e14}, {-1e14, -1e14, -1e14}, {0, 0, 0}, {5, 5, 5}},
    };
    for (const BoundsCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        VPreparedScene scene;
        std::vector<double> coordinates[3];
        for (int p = 0; p < 400; ++p) {
            scene.BeginForm();
            std::vector<uint32_t> corners;
            for (int k = 0; k < 3; ++k) {
                VVec3 v(bc.at.x + bc.spread.x * unit(random), bc.at.y + bc.spread.y * unit(random),
                        bc.at.z + bc.spread.z * unit(random));
                if (p == 7 && k == 1) v.y = nan;
                corners.push_back(scene.AddVertex(v));
                coordinates[0].push_back(v.x);
                coordinates[1].push_back(v.y);
                coordinates[2].push_back(v.z);
            }
            scene.AddPolygon(corners, 0);
            scene.EndForm();
        }
        const VPolygonBounds bounds(scene, bc.low, bc.high, 2);
        const double low[3] = {bc.low.x, bc.low.y, bc.low.z};
        const double high[3] = {bc.high.x, bc.high.y, bc.high.z};
        auto centreOn = [&](int a, int pick) {
            const double inf = std::numeric_limits<double>::infinity();
            const double stride = (high[a] - low[a]) / VPolygonBounds::kLastStep;
            const double step = low[a] + double(random() % 65536) * stride;
            const double vertex = coordinates[a][random() % coordinates[a].size()];
            switch (pick % 7) {
            case 0:
                return vertex;
            case 1:
                return std::nextafter(vertex, inf);
            case 2:
                return std::nextafter(vertex, -inf);
            case 3:
                return step;
            case 4:
                return std::nextafter(step, inf);
            case 5:
                return std::nextafter(step, -inf);
            default:
                return pick == 6 ? nan : bc.at.x + unit(random) * 20.0;
            }
        };
        for (int trial = 0; trial < 300; ++trial) {
            const VVec3 c(centreOn(0, int(random() % 8)), centreOn(1, int(random() % 8)),
                          centreOn(2, int(random() % 8)));
            const VPolygonBounds::Centre around(bounds, c);
            for (uint32_t p = 0; p < scene.PolygonCount(); ++p)
                ASSERT_EQ(bounds.Octants(p, around), ExactOctants(scene, p, c))
                    << "polygon " << p << " centre " << c.x << " " << c.y << " " << c.z;
        }
    }
}

} // namespace
