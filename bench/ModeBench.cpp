// Entering Move mode and committing it with every point of a big form selected at the Point
// level (the polygon marks on the way in, the commits and fan-split checks on the way out),
// and the Point-level commits one by one against bracketed.
#include "bench/GridForm.h"
#include "edit/LevelContext.h"
#include "edit/LevelsAndModes.h"
#include "edit/Selection.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_MoveModeWithAllPointsSelected(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::string dir = "/tmp/veltrax-modebench-" + std::to_string(::getpid());
    VAppDirectory app(dir);
    VNewRootCounters counters;
    CVeltraxDoc doc(app, counters);
    auto made = doc.MakeNewForm();
    BuildGridForm(*made, n);
    VObject* form = made.release();
    doc.AddRoot(form);
    doc.Roots().Select(form, true);
    VRecordingShell shell;
    VLevelHost host;
    VLevelContext context{doc, shell, host};
    ChangeLevel(context, kLevelPoint);
    SelectAll(context);
    doc.BeginEdit("set-up").Commit();
    doc.History().Clear();
    for (auto _ : state) {
        ChangeMode(context, kModeMove);
        ChangeMode(context, kModeSelect);
    }
    state.SetLabel(std::to_string(n * n) + " quadrilaterals, " + std::to_string((n + 1) * (n + 1)) +
                   " points selected");
    doc.DeleteContents();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
// 100 x 100 and 317 x 317 (100,489) quadrilaterals.
BENCHMARK(BM_MoveModeWithAllPointsSelected)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

/// The commits of the Point level alone: every point of a grid form committed one after the
/// other (range 1: 0), each looking for polygons to split, or bracketed (1) so that the
/// splits are looked for once.
void BM_PointCommits(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool bracketed = state.range(1) == 1;
    VObject form;
    BuildGridForm(form, n);
    std::vector<VDrawable*> points(form.Points().begin(), form.Points().end());
    for (auto _ : state) {
        if (bracketed) form.BeginCommits();
        for (VDrawable* point : points)
            form.MoveAtDone(1, point, point->GetPosition());
        if (bracketed) form.EndCommits();
    }
    state.SetLabel(std::string(bracketed ? "bracketed, " : "one by one, ") +
                   std::to_string(points.size()) + " points");
}
BENCHMARK(BM_PointCommits)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

} // namespace
