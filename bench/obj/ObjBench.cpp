// OBJ import at a million triangles: our reader alone, the whole import into forms, and
// (when it is installed) an established OBJ reader on the same file for comparison.
#include "edit/ObjImport.h"
#include "edit/ObjReader.h"
#include "framework/DocumentSnapshot.h"
#include "framework/FileServices.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#ifdef VELTRAX_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

namespace {

/// A sphere of rings x segments quadrilaterals split into triangles, written once.
const std::string& MillionTriangleObj() {
    // The initialiser runs on the first call only, so the benchmarks of one run share one file; it
    // writes the file without looking for one left by an earlier run.
    static std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "veltrax-objbench").string();
        std::filesystem::create_directories(dir);
        std::string file = dir + "/sphere.obj";
        const int rings = 500, segments = 1000; // 1,000,000 triangles
        std::string text = "# bench sphere\no Sphere\n";
        char line[96];
        // Both poles are included, so there are 501 rows of 1,000 points, 501,000 in all. The
        // points of a pole row coincide but keep their own numbers, which lets the face loop treat
        // each ring alike.
        for (int r = 0; r <= rings; ++r)
            for (int s = 0; s < segments; ++s) {
                double t = M_PI * r / rings, p = 2 * M_PI * s / segments;
                std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n",
                              100 * std::sin(t) * std::cos(p), 100 * std::sin(t) * std::sin(p),
                              100 * std::cos(t));
                text += line;
            }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // OBJ numbers vertices from 1, and the modulo joins the last segment to the first.
                // For r = 0, s = 999: a = 1000, b = 1, c = 2000, d = 1001, giving the faces 1000 1
                // 1001 and 1000 1001 2000.
                int a = r * segments + s + 1, b = r * segments + (s + 1) % segments + 1;
                int c = a + segments, d = b + segments;
                std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
                text += line;
            }
        WriteFileAtomically(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return file;
    }();
    return path;
}

void ObjParseOnly(benchmark::State& state) {
    // The file is read before the loop, so only parsing is timed. The view points into these
    // bytes, which must stay alive and unchanged while it is in use.
    std::vector<uint8_t> bytes = ReadFileBytes(MillionTriangleObj(), uint64_t(1) << 31);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        VObjModel model = ParseObj(text, "sphere.obj");
        benchmark::DoNotOptimize(model.faceVertices.data());
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(ObjParseOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void ObjImportIntoForms(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "veltrax-objbench/inst").string();
    VAppDirectory app(dir);
    app.CreateKindDirectories();
    size_t forms = 0;
    for (auto _ : state) {
        // Each round imports into a fresh workspace with fresh counters, so no forms pile up from
        // one round to the next.
        VNewRootCounters counters;
        CVeltraxDoc workspace(app, counters);
        VObjImportResult r = ImportObj(MillionTriangleObj(), workspace, app);
        forms = r.forms.size();
        // The count is taken before the forms are cleared, and freeing them is kept out of the
        // time. The timer must run again before the round ends.
        state.PauseTiming();
        r.forms.clear();
        state.ResumeTiming();
    }
    state.counters["forms"] = double(forms);
}
BENCHMARK(ObjImportIntoForms)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Autosave of the imported million triangles: the longest single step is what the
/// interface waits for at most; the whole snapshot is what one autosave round costs.
void AutosaveSnapshotSteps(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "veltrax-objbench/inst").string();
    VAppDirectory app(dir);
    app.CreateKindDirectories();
    VNewRootCounters counters;
    CVeltraxDoc workspace(app, counters);
    VObjImportResult r = ImportObj(MillionTriangleObj(), workspace, app);
    // Releasing each pointer leaves the result owning nothing, so its destructor cannot delete
    // forms the workspace still holds.
    for (auto& f : r.forms)
        workspace.AddRoot(f.release());
    // The longest step is the maximum over all rounds, while the step count is summed and later
    // divided by the rounds: 120 steps in 3 rounds are reported as 40.
    double longest = 0;
    size_t steps = 0;
    for (auto _ : state) {
        std::unique_ptr<VSnapshotJob> job = workspace.BeginSnapshot();
        bool done = false;
        // Step() is called until it returns true, so at least one step is always timed.
        while (!done) {
            auto start = std::chrono::steady_clock::now();
            done = job->Step();
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            longest = std::max(longest, ms);
            ++steps;
        }
        benchmark::DoNotOptimize(job->parts.data());
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["steps"] = double(steps) / double(state.iterations());
}
BENCHMARK(AutosaveSnapshotSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef VELTRAX_HAVE_TINYOBJLOADER
void EstablishedReaderOnly(benchmark::State& state) {
    const std::string& file = MillionTriangleObj();
    for (auto _ : state) {
        tinyobj::ObjReader reader;
        tinyobj::ObjReaderConfig config;
        // The file holds triangles already, so splitting faces would add nothing. Unlike
        // ObjParseOnly, this time includes reading the file.
        config.triangulate = false;
        bool ok = reader.ParseFromFile(file, config);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(EstablishedReaderOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace

BENCHMARK_MAIN();
