// Small prepared scenes for the tracer tests: squares, random triangles and planar quads.
#pragma once

#include "render/PreparedScene.h"

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace testscene {

/// Adds one polygon over new vertices (its own form) and grows the scene box by them.
inline void AddPolygon(VPreparedScene& scene, std::initializer_list<VVec3> corners,
                       uint32_t layer = 0) {
    scene.BeginForm();
    std::vector<uint32_t> idx;
    for (const VVec3& c : corners) {
        idx.push_back(scene.AddVertex(c));
        scene.AddBoxPoint(c);
    }
    scene.AddPolygon(idx, layer);
    scene.EndForm();
}

/// A scene of random small triangles and planar convex quadrilaterals in [-10, 10]^3.
inline VPreparedScene RandomScene(uint32_t seed, int count, double size = 2.0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(-10.0, 10.0), off(-size, size), unit(-1.0, 1.0);
    VPreparedScene scene;
    for (int i = 0; i < count; ++i) {
        VVec3 c(pos(rng), pos(rng), pos(rng));
        if (i % 2 == 0) {
            AddPolygon(scene, {c + VVec3(off(rng), off(rng), off(rng)),
                               c + VVec3(off(rng), off(rng), off(rng)),
                               c + VVec3(off(rng), off(rng), off(rng))});
        } else {
            // A convex quadrilateral in a random plane through c.
            VVec3 a = Normalized(VVec3(unit(rng), unit(rng), unit(rng)));
            VVec3 b = Normalized(Cross(a, Normalized(VVec3(unit(rng), unit(rng), unit(rng)))));
            double r = size * 0.7;
            AddPolygon(scene, {c + a * r, c + b * r, c - a * (r * 0.8), c - b * (r * 0.6)});
        }
    }
    return scene;
}

} // namespace testscene
