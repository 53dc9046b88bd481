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
        // Without rotation the walls are quadrilaterals: 10 divisions of 1,000 vertices fit
        // into one form (with triangles they would pass what a form file holds).
        benchmark::DoNotOptimize(Extrude(*form, {0, 0, 0}, {1.5, 1.5, 1}, {0, 0, 100}, 10));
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

/// A grid of side x side quadrilaterals whose points are all doubled: every point joins its
/// twin. It is built point by point, past what one form file holds (join works on any form).
std::unique_ptr<VObject> DoubledGrid(int side) {
    auto form = std::make_unique<VObject>();
    auto* layer = new VLayer;
    form->AddLayer(layer);
    std::vector<VPoint*> grid;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            auto* p = new VPoint(CVector(i * 10.0, j * 10.0, 0));
            form->AddPoint(p);
            grid.push_back(p);
        }
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            auto* polygon = new VPolygon;
            layer->AddPolygon(polygon);
            for (int k : {j * (side + 1) + i, j * (side + 1) + i + 1, (j + 1) * (side + 1) + i + 1,
                          (j + 1) * (side + 1) + i})
                polygon->AddPoint(grid[size_t(k)]);
        }
    for (const VPoint* p : grid)
        form->AddPoint(new VPoint(p->localPosition));
    return form;
}

void BM_Join(benchmark::State& state) {
    const int side = int(state.range(0));
    size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = DoubledGrid(side);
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
BENCHMARK(BM_Join)->Arg(157)->Arg(223)->Unit(benchmark::kMillisecond);

/// Copy and paste at the root level, through the commands, of forms of 10,000 polygons
/// each (a form file holds at most 32,000 points, polygons and layers, so 100,000
/// polygons are ten forms).
void BM_CopyPaste(benchmark::State& state) {
    const int forms = int(state.range(0));
    const std::string dir = "/tmp/veltrax-editbench-" + std::to_string(::getpid());
    VAppDirectory app(dir);
    app.CreateKindDirectories();
    VNewRootCounters counters;
    CVeltraxDoc doc(app, counters);
    for (int i = 0; i < forms; ++i) {
        auto form = doc.MakeNewForm();
        AddPlane(*form, {.horizontalDivisions = 100, .verticalDivisions = 100});
        VObject* raw = form.release();
        doc.AddRoot(raw);
        doc.Roots().Select(raw, true);
    }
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
        doc.Undo(); // the pasted forms go again
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(forms * 10000) + " polygons in " + std::to_string(forms) +
                   " forms");
    doc.DeleteContents();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_CopyPaste)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
