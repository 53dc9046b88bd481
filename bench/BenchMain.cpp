// The benchmarks' main: registers every layer's classes and link kinds, then runs them.
#include "render/RenderRegistration.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    RegisterRenderLayer();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
