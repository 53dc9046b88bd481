// Cost per call of the lattice noise and the two turbulence sums.
#include "material/Noise.h"
#include "material/Random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

/// Points spread over several lattice cells, negative coordinates included, so the timing
/// covers the whole hash and not one cached cell.
struct VSamplePoints {
    static constexpr int count = 1024;
    std::vector<CVector> points;
    VSamplePoints() {
        for (int i = 0; i < count; ++i)
            points.emplace_back(-7.3 + (i % 97) * 0.151, 3.9 - (i % 89) * 0.173,
                                -0.6 + (i % 83) * 0.119);
    }
    const CVector& operator[](int i) const { return points[i & (count - 1)]; }
};

/// The tables as the application builds them at start-up.
struct VStartupNoise {
    VRandom random;
    VNoise noise{random};
};

void BM_Noise(benchmark::State& state) {
    const VStartupNoise startup;
    const VNoise& noise = startup.noise;
    const VSamplePoints points;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(noise.Noise(points[i++]));
}
BENCHMARK(BM_Noise);

void BM_Turbulence(benchmark::State& state) {
    const VStartupNoise startup;
    const VNoise& noise = startup.noise;
    const VSamplePoints points;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(noise.Turbulence(points[i++]));
}
BENCHMARK(BM_Turbulence);

void BM_VectorTurbulence(benchmark::State& state) {
    const VStartupNoise startup;
    const VNoise& noise = startup.noise;
    const VSamplePoints points;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(noise.VectorTurbulence(points[i++]));
}
BENCHMARK(BM_VectorTurbulence);

void BM_BuildTables(benchmark::State& state) {
    for (auto _ : state) {
        VRandom random;
        VNoise noise(random);
        benchmark::DoNotOptimize(noise.GetPermutation(0));
    }
}
BENCHMARK(BM_BuildTables);

} // namespace
