// The mouse in a workspace view: picking and band selection over a million points, and one
// drag step and one commit of a selected form of about 100,000 polygons.
#include "bench/GridForm.h"
#include "bench/NullSurface.h"
#include "framework/RecordingShell.h"
#include "framework/Surface.h"
#include "model/AppDirectory.h"
#include "model/Layer.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/ViewRecord.h"
#include "model/WorkspaceDoc.h"
#include "view/ViewHost.h"
#include "view/ViewMouse.h"
#include "view/WorkspaceView.h"
#include "view/WorkspaceViewList.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

class NullHost : public VViewHost {
public:
    int ClientWidth() const override { return kWidth; }
    int ClientHeight() const override { return kHeight; }
    std::unique_ptr<VSurface> CreateClientSurface() override {
        return std::make_unique<VNullSurface>();
    }
    void Invalidate() override {}
    void ShowScrollBars() override {}
    void SetScrollRange(ScrollBar, int, int) override {}
    void SetScrollPos(ScrollBar, int) override {}
    VWindowPlacement GetFramePlacement() const override { return {}; }
    void SetFramePlacement(const VWindowPlacement&) override {}
    bool RunViewTypeDialog(VViewTypeDialogData&) override { return false; }
    bool RunParallelViewPropertiesDialog(VParallelViewPropertiesData&) override { return false; }
    bool RunCameraViewPropertiesDialog(VCameraViewPropertiesData&) override { return false; }
    CVeltraxView* OpenNewWindow() override { return nullptr; }
};

/// A workspace with one Top view over 1000 x 750 world units.
struct Scene {
    Scene()
        : app(std::filesystem::temp_directory_path().string()),
          doc(std::make_unique<CVeltraxDoc>(app, counters)) {
        views = std::make_unique<VWorkspaceViewList>(*doc);
        VViewRecord& record = doc->AddView();
        record.viewTran.SetKind(VViewTran::kTop);
        record.viewTran.SetViewWidth(1000);
        view = std::make_unique<CVeltraxView>(*doc, record, *views, host, shell);
        view->SyncScrollBars();
    }
    ~Scene() {
        view.reset();
        views.reset();
        doc.reset();
    }
    VViewMouse& Mouse() { return view->Mouse(); }

    VAppDirectory app;
    VNewRootCounters counters;
    std::unique_ptr<CVeltraxDoc> doc;
    std::unique_ptr<VWorkspaceViewList> views;
    NullHost host;
    VRecordingShell shell;
    std::unique_ptr<CVeltraxView> view;
};

/// A selected form with a million points spread over the view at the Point level.
Scene& MillionPoints() {
    static Scene* scene = [] {
        auto* s = new Scene;
        auto* form = new VObject;
        const int n = 1000;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                auto* p = new VPoint({-370 + 0.74 * i, -495 + 0.99 * j, 0});
                form->AddPoint(p);
            }
        form->RefreshDerived();
        s->doc->AddRoot(form);
        s->doc->Roots().Select(form, true);
        s->doc->EditState().level = 1;
        return s;
    }();
    return *scene;
}

/// A selected form of 317 x 317 = 100,489 quadrilaterals at the Root level.
Scene& HundredThousandPolygons() {
    static Scene* scene = [] {
        auto* s = new Scene;
        auto* form = new VObject;
        BuildGridForm(*form, 317);
        s->doc->AddRoot(form);
        s->doc->Roots().Select(form, true);
        return s;
    }();
    return *scene;
}

/// A click on a spot where no point is: the pick walks all million points.
void BM_PickMissOverMillionPoints(benchmark::State& state) {
    Scene& s = MillionPoints();
    const VViewTran& tran = s.view->Tran();
    const CVector empty = tran.ScreenToWorld(2, 2);
    for (auto _ : state) {
        VPickResult hit = PickElement(s.doc->Roots(), 1, tran, empty);
        benchmark::DoNotOptimize(hit.element);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_PickMissOverMillionPoints)->Unit(benchmark::kMillisecond);

/// A click that picks a point near the end of the list and selects it.
void BM_PickClickOverMillionPoints(benchmark::State& state) {
    Scene& s = MillionPoints();
    VObList& points = static_cast<VObject*>(s.doc->Roots().GetHead())->Points();
    const VPixel at = s.view->Tran().WorldToScreenPoint(points.GetTail()->GetPosition());
    for (auto _ : state) {
        s.Mouse().OnLButtonDown(at, {});
        s.Mouse().OnLButtonUp(at, {});
        state.PauseTiming();
        points.SelectAt(points.begin(), false); // back to the tail
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickClickOverMillionPoints)->Unit(benchmark::kMillisecond);

/// A band over a million points, started on empty space beside them, that
/// selects the 2,600 or so inside it.
void BM_BandSelectOverMillionPoints(benchmark::State& state) {
    Scene& s = MillionPoints();
    VObList& points = static_cast<VObject*>(s.doc->Roots().GetHead())->Points();
    const VPixel from{0, 0}, to{45, 45};
    int64_t selected = 0;
    for (auto _ : state) {
        s.Mouse().OnLButtonDown(from, {false, true});
        s.Mouse().OnMouseMove(to, {false, true});
        s.Mouse().OnLButtonUp(to, {false, true});
        state.PauseTiming();
        selected = points.GetSelectedCount();
        while (points.GetSelectedCount() > 0)
            points.SelectAt(points.begin(), false);
        state.ResumeTiming();
    }
    state.counters["selected"] = double(selected);
}
BENCHMARK(BM_BandSelectOverMillionPoints)->Unit(benchmark::kMillisecond);

/// The button-up of that band alone: the selection of what lies inside it.
void BM_BandButtonUpOverMillionPoints(benchmark::State& state) {
    Scene& s = MillionPoints();
    VObList& points = static_cast<VObject*>(s.doc->Roots().GetHead())->Points();
    const VPixel from{0, 0}, to{45, 45};
    for (auto _ : state) {
        state.PauseTiming();
        s.Mouse().OnLButtonDown(from, {false, true});
        s.Mouse().OnMouseMove(to, {false, true});
        state.ResumeTiming();
        s.Mouse().OnLButtonUp(to, {false, true});
        state.PauseTiming();
        while (points.GetSelectedCount() > 0)
            points.SelectAt(points.begin(), false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BandButtonUpOverMillionPoints)->Unit(benchmark::kMillisecond);

/// The bare walk over the million list members that picking and bands make:
/// the floor of both (the members are linked nodes spread over memory).
void BM_ListWalkOverMillionPoints(benchmark::State& state) {
    VObList& points = static_cast<VObject*>(MillionPoints().doc->Roots().GetHead())->Points();
    for (auto _ : state) {
        size_t n = 0;
        for (VDrawable* d : points)
            n += size_t(d) & 1;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ListWalkOverMillionPoints)->Unit(benchmark::kMillisecond);

/// One mouse step of a Select-mode drag of a selected form of 100,489 polygons.
void BM_DragStepOfFormWith100kPolygons(benchmark::State& state) {
    Scene& s = HundredThousandPolygons();
    VObject* form = static_cast<VObject*>(s.doc->Roots().GetHead());
    const VPixel at = s.view->Tran().WorldToScreenPoint(form->GetPosition());
    s.Mouse().OnLButtonDown(at, {false, true});
    s.Mouse().OnMouseMove({int16_t(at.x + 5), at.y}, {});
    int16_t dx = 6;
    for (auto _ : state) {
        s.Mouse().OnMouseMove({int16_t(at.x + dx), at.y}, {});
        dx = dx == 6 ? 7 : 6;
    }
    s.Mouse().OnLButtonUp({int16_t(at.x + dx), at.y}, {});
}
BENCHMARK(BM_DragStepOfFormWith100kPolygons)->Unit(benchmark::kMicrosecond);

/// The button-up that commits a drag of that form (its points follow its frame).
void BM_DragCommitOfFormWith100kPolygons(benchmark::State& state) {
    Scene& s = HundredThousandPolygons();
    VObject* form = static_cast<VObject*>(s.doc->Roots().GetHead());
    for (auto _ : state) {
        state.PauseTiming();
        const VPixel at = s.view->Tran().WorldToScreenPoint(form->GetPosition());
        s.Mouse().OnLButtonDown(at, {false, true});
        s.Mouse().OnMouseMove({int16_t(at.x + 5), at.y}, {});
        state.ResumeTiming();
        s.Mouse().OnLButtonUp({int16_t(at.x + 5), at.y}, {});
    }
}
BENCHMARK(BM_DragCommitOfFormWith100kPolygons)->Unit(benchmark::kMillisecond);

} // namespace
