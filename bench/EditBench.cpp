// Editing commands at two sizes each: extrude and lathe of a profile, join, copy and paste of a
// form.
#include "edit/Clipboard.h"
#include "edit/EditContext.h"
#include "edit/EditDialogs.h"
#include "edit/ExtrudeLathe.h"
#include "edit/Primitives.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/Layer.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

/// A form whose current layer holds one selected planar profile of n vertices on a
/// circle in the x-z plane, away from the z axis.
std::unique_ptr<VObject> ProfileForm(int n) {
    auto form = std::make_unique<VObject>();
    auto* layer = new VLayer;
    form->AddLayer(layer);
    auto* polygon = new VPolygon;
    layer->AddPolygon(polygon);
    for (int i = 0; i < n; ++i) {
        double a = i * 6.28318530718 / n;
        auto* p = new VPoint(CVector(50 + 10 * std::cos(a), 0, 10 * std::sin(a)));
        form->AddPoint(p);
        polygon->AddPoint(p);
    }
    form->Layers().Select(layer, true);
    layer->Polygons().Select(polygon, true);
    return form;
}

void BM_Extrude(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ProfileForm(n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Extrude(*form, {0, 0, 30}, {1.5, 1.5, 1}, {0, 0, 100}, 10));
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.SetLabel("profile " + std::to_string(n) + ", 10 divisions");
}
BENCHMARK(BM_Extrude)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Lathe(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ProfileForm(n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Lathe(*form, 12, true));
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.SetLabel("profile " + std::to_string(n) + ", 12 divisions");
}
BENCHMARK(BM_Lathe)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

/// A plane of quadrilaterals whose points are all doubled: every point joins its twin.
std::unique_ptr<VObject> DoubledPlane(int side) {
    auto form = std::make_unique<VObject>();
    AddPlane(*form, {.width = 1000,
                     .height = 1000,
                     .horizontalDivisions = side - 1,
                     .verticalDivisions = side - 1});
    std::vector<CVector> positions;
    for (VDrawable* d : form->Points())
        positions.push_back(static_cast<VPoint*>(d)->localPosition);
    for (const CVector& p : positions)
        form->AddPoint(new VPoint(p));
    return form;
}

void BM_Join(benchmark::State& state) {
    const int side = int(state.range(0));
    size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = DoubledPlane(side);
        points = form->Points().GetCount();
        state.ResumeTiming();
        form->Join();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(points) + " points");
}
// 2 x 158^2 = 49,928 and 2 x 224^2 = 100,352 points.
BENCHMARK(BM_Join)->Arg(158)->Arg(224)->Unit(benchmark::kMillisecond);

/// Copy of one form at the root level and its paste, through the commands.
void BM_CopyPaste(benchmark::State& state) {
    const int nx = int(state.range(0)), ny = int(state.range(1));
    const std::string dir = "/tmp/veltrax-editbench-" + std::to_string(::getpid());
    VAppDirectory app(dir);
    app.CreateKindDirectories();
    VNewRootCounters counters;
    CVeltraxDoc doc(app, counters);
    auto form = doc.MakeNewForm();
    AddPlane(*form, {.horizontalDivisions = nx, .verticalDivisions = ny});
    VObject* raw = form.release();
    doc.AddRoot(raw);
    doc.Roots().Select(raw, true);
    doc.BeginEdit("set-up").Commit(); // the set-up is not undone with the first paste
    doc.History().Clear();
    VRecordingShell shell;
    VNoEditDialogs dialogs;
    struct NoViews : VEditViews {
        void Update(uint32_t, VDrawable*) override {}
        void InvalidateAll() override {}
        void ForgetCamera(VCamera*) override {}
    } views;
    VClipboard clipboard;
    VEditContext ctx{doc, shell, dialogs, views, {}};
    for (auto _ : state) {
        if (!CopyCommand(ctx, clipboard) || !PasteCommand(ctx, clipboard)) {
            state.SkipWithError(shell.messages.empty() ? "copy or paste failed"
                                                       : shell.messages.back().text.c_str());
            break;
        }
        state.PauseTiming();
        doc.Undo(); // the pasted form goes again
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(nx * ny) + " polygons");
    doc.DeleteContents();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
// The largest form one object stream can hold has about 16,000 polygons.
BENCHMARK(BM_CopyPaste)->Args({50, 100})->Args({100, 150})->Unit(benchmark::kMillisecond);

} // namespace
