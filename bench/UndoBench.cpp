// Undo and redo in a workspace of about a million triangles: one point move and one
// whole-form move, and the memory the history holds after 1,000 such steps.
#include "bench/GridForm.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/WorkspaceDoc.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// 707 x 707 quadrilaterals as triangles: 999,698 triangles over 501,264 points.
constexpr int kQuadsPerSide = 707;

/// One workspace holding one form of about a million triangles, built once for
/// every benchmark here; its history starts empty.
struct BigWorkspace {
    BigWorkspace()
        : dir("/tmp/veltrax-undobench-" + std::to_string(::getpid())), app(dir),
          doc(app, counters) {
        auto made = doc.MakeNewForm();
        BuildGridForm(*made, kQuadsPerSide, true);
        form = made.release();
        doc.AddRoot(form);
        doc.BeginEdit("set-up").Commit();
        doc.History().Clear();
        point = static_cast<VPoint*>(form->Points().GetHead());
    }
    ~BigWorkspace() {
        doc.DeleteContents();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    /// One undo step: a point moved in the form's plane (no polygon splits).
    void MovePoint() {
        auto edit = doc.BeginEdit("Move");
        form->MoveAtDone(1, point, point->GetPosition() + CVector(0.5, 0.25, 0));
    }
    /// One undo step: the whole form moved (every point's world position follows).
    void MoveForm() {
        auto edit = doc.BeginEdit("Move");
        form->MoveAtDone(0, nullptr, form->GetPosition() + CVector(1, 2, 3));
    }

    std::string dir;
    VAppDirectory app;
    VNewRootCounters counters;
    CVeltraxDoc doc;
    VObject* form = nullptr;
    VPoint* point = nullptr;
};

BigWorkspace& Big() {
    static BigWorkspace big;
    return big;
}

/// Times the undo (range 0) or the redo (range 1) of one step made by `make`.
template <void (BigWorkspace::*make)()> void BM_UndoRedo(benchmark::State& state) {
    BigWorkspace& big = Big();
    big.doc.History().Clear();
    const CVector before = big.point->GetPosition();
    (big.*make)();
    const CVector after = big.point->GetPosition();
    big.doc.Undo();
    const bool undone = big.point->GetPosition() == before;
    big.doc.Redo();
    if (!undone || !(big.point->GetPosition() == after)) {
        state.SkipWithError("undo or redo did not restore the point");
        return;
    }
    const bool timeRedo = state.range(0) == 1;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = Clock::now();
        big.doc.Undo();
        auto middle = Clock::now();
        big.doc.Redo();
        auto end = Clock::now();
        state.SetIterationTime(
            std::chrono::duration<double>(timeRedo ? end - middle : middle - start).count());
    }
    big.doc.History().Clear();
    state.SetLabel(std::string(timeRedo ? "redo" : "undo") + ", " +
                   std::to_string(2 * kQuadsPerSide * kQuadsPerSide) + " triangles");
}
BENCHMARK(BM_UndoRedo<&BigWorkspace::MovePoint>)
    ->Name("BM_UndoRedoPointMove")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedo<&BigWorkspace::MoveForm>)
    ->Name("BM_UndoRedoFormMove")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// 1,000 steps made by `make`; the counters give the history's bytes, per step and as a
/// share of the bytes the workspace's form takes.
template <void (BigWorkspace::*make)()> void BM_HistoryAfter1000(benchmark::State& state) {
    BigWorkspace& big = Big();
    for (auto _ : state) {
        state.PauseTiming();
        big.doc.History().Clear();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            (big.*make)();
    }
    const double history = double(big.doc.History().MemoryBytes());
    const double workspace = double(big.form->HeldBytes());
    state.counters["history_bytes"] = history;
    state.counters["bytes_per_step"] = history / 1000;
    state.counters["workspace_bytes"] = workspace;
    state.counters["history_share"] = history / workspace;
    state.counters["steps_kept"] = double(big.doc.History().UndoCount());
    big.doc.History().Clear();
}
BENCHMARK(BM_HistoryAfter1000<&BigWorkspace::MovePoint>)
    ->Name("BM_HistoryAfter1000PointMoves")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryAfter1000<&BigWorkspace::MoveForm>)
    ->Name("BM_HistoryAfter1000FormMoves")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
