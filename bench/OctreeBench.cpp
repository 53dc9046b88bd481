// Octree construction time and memory over growing triangle counts.
#include "render/Octree.h"
#include "render/PreparedScene.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

/// k x k spheres of about `triangles` triangles in all, as flat prepared data.
VPreparedScene SphereGrid(int k, int divisions) {
    VPreparedScene s;
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b) {
            // Centres lie 30 apart and the radius is 12, which leaves a gap of 6 between
            // neighbours; each sphere touches the z = 0 plane from above.
            VVec3 c(a * 30.0, b * 30.0, 12.0);
            const double r = 12.0;
            s.BeginForm();
            uint32_t north = s.AddVertex(c + VVec3(0, 0, r)),
                     south = s.AddVertex(c - VVec3(0, 0, r));
            // Vertex indices by meridian, then by ring counted from the north pole. Ring 0 stays
            // unused because each pole is one shared vertex.
            std::vector<std::vector<uint32_t>> col(size_t(divisions) + 1,
                                                   std::vector<uint32_t>(size_t(divisions)));
            for (int i = 0; i <= divisions; ++i)
                for (int j = 1; j < divisions; ++j) {
                    // The last meridian coincides with the first, so it takes over its indices and
                    // the seam closes on shared vertices. Meridian 0 is already filled, as i rises
                    // from 0.
                    if (i == divisions) {
                        col[size_t(i)][size_t(j)] = col[0][size_t(j)];
                        continue;
                    }
                    double phi = j * 3.14159265359 / divisions, lam = i * 6.28318530718 / divisions;
                    col[size_t(i)][size_t(j)] = s.AddVertex(
                        c + VVec3(r * std::sin(phi) * std::cos(lam),
                                  r * std::sin(phi) * std::sin(lam), r * std::cos(phi)));
                }
            // Each strip between two meridians has a triangle at either pole and divisions - 2
            // quadrilaterals between them: with 32 divisions, 1 + 30 + 1 = 32 polygons, and 32
            // strips make 1024.
            for (size_t i = 1; i <= size_t(divisions); ++i) {
                // All three kinds of polygon run clockwise seen from outside the sphere; a change
                // to one order must be matched in the others.
                std::vector<uint32_t> t = {north, col[i][1], col[i - 1][1]};
                s.AddPolygon(t, 0);
                for (size_t j = 2; j < size_t(divisions); ++j) {
                    std::vector<uint32_t> q = {col[i - 1][j - 1], col[i][j - 1], col[i][j],
                                               col[i - 1][j]};
                    s.AddPolygon(q, 0);
                }
                std::vector<uint32_t> t2 = {south, col[i - 1][size_t(divisions) - 1],
                                            col[i][size_t(divisions) - 1]};
                s.AddPolygon(t2, 0);
            }
            s.EndForm();
            // Two opposite corners of the cube around the sphere; for the first one, (-12, -12, 0)
            // and (12, 12, 24).
            s.AddBoxPoint(c - VVec3(r, r, r));
            s.AddBoxPoint(c + VVec3(r, r, r));
        }
    return s;
}

void BM_OctreeBuild(benchmark::State& state) {
    // The first argument is the side of the grid, not the number of spheres: 31 gives 31 x 31 =
    // 961 spheres and 984,064 polygons.
    int spheres = int(state.range(0)), limit = int(state.range(1)), threads = int(state.range(2));
    VPreparedScene scene = SphereGrid(spheres, 32);
    size_t bytes = 0;
    for (auto _ : state) {
        // The tree lives for one iteration, so the time includes destroying it as well as building
        // it.
        VOctree tree = VOctree::Build(scene, {.depthLimit = limit, .threads = threads});
        bytes = tree.MemoryBytes();
        benchmark::DoNotOptimize(tree.Size());
    }
    double polygons = double(scene.PolygonCount());
    state.counters["polygons"] = polygons;
    state.counters["octree_bytes_per_polygon"] = double(bytes) / polygons;
    state.counters["scene_bytes_per_polygon"] = double(scene.MemoryBytes()) / polygons;
    // The count is for a single build; this flag multiplies it by the iterations before the rate
    // is taken.
    state.counters["polygons_per_s"] =
        benchmark::Counter(polygons, benchmark::Counter::kIsIterationInvariantRate);
}
// 1, 100 and 1000 spheres of 1024 polygons: about 1 thousand, 100 thousand, 1 million;
// on one thread and on one per core (0), which build the same tree.
BENCHMARK(BM_OctreeBuild)
    ->Args({1, 6, 1})
    ->Args({10, 8, 1})
    ->Args({10, 8, 0})
    ->Args({31, 10, 1})
    ->Args({31, 10, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
