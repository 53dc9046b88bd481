// The cost of redrawing a workspace view: a form of about 100,000 (and 1,000,000) polygons painted
// by the wireframe code on the view's QPainter surface (on one thread, and in pieces on all cores
// as the window draws it), next to the same lines drawn straight with QPainter on the same
// picture, and the wireframe code alone on a surface that draws nothing.
#include "bench/GridForm.h"
#include "bench/NullSurface.h"
#include "framework/RecordingSurface.h"
#include "model/Layer.h"
#include "model/ObList.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/ViewTran.h"
#include "render/RenderRegistration.h"
#include "view/ElementPainter.h"
#include "view/PaintPieces.h"
#include "view/ViewPaint.h"
#include "view/qt/ImageSurface.h"
#include "view/qt/PictureLayers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// 317: 100,489 quadrilaterals; 1000: a million.

/// A flat form of n x n quadrilaterals over a 600-unit square, shared points.
struct GridForm {
    VObject form;
    explicit GridForm(int side) { BuildGridForm(form, side); }
};

GridForm& Form(int side) {
    static std::map<int, std::unique_ptr<GridForm>> forms;
    auto& f = forms[side];
    if (!f) f = std::make_unique<GridForm>(side);
    return *f;
}

void SetUpTop(VViewTran& view) {
    view.SetKind(VViewTran::kTop);
    view.SetViewWidth(700);
    view.SetClientRect(0, 0, kWidth, kHeight);
}

void RedrawViewOnQPainterSurface(benchmark::State& state) {
    GridForm& grid = Form(int(state.range(0)));
    VViewTran view;
    SetUpTop(view);
    VObList roots;
    roots.AddTail(&grid.form);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        auto painter = std::make_shared<VImagePainter>(image);
        VImageSurface surface(painter);
        PrepareSurface(surface);
        PaintView({view, 10.0, roots, 0, false}, surface,
                  [&] { return std::make_unique<VImageSurface>(painter); });
        benchmark::DoNotOptimize(image.constBits());
    }
    roots.RemoveAll();
    state.counters["polygons"] = double(grid.form.PolygonCount());
}
BENCHMARK(RedrawViewOnQPainterSurface)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);

void RedrawViewInPieces(benchmark::State& state) {
    // The window's way: the roots shared out into pieces on the loop pool's threads, the
    // later pieces on layers laid over the picture; the picture must be the one drawn whole.
    GridForm& grid = Form(int(state.range(0)));
    VViewTran view;
    SetUpTop(view);
    VObList roots;
    roots.AddTail(&grid.form);
    const auto draw = [&](QImage& image, size_t pieces) {
        image.fill(Qt::white);
        auto painter = std::make_shared<VImagePainter>(image);
        VImageSurface surface(painter);
        PrepareSurface(surface);
        VPictureLayers layers(painter, pieces);
        VPaintInPieces paint(
            {view, 10.0, roots, 0, false}, surface,
            [&] { return std::make_unique<VImageSurface>(painter); }, &layers, pieces);
        VPaintInPieces* paints[] = {&paint};
        DrawSideBySide(paints);
        return paint.PieceCount();
    };
    const size_t wanted = PiecesPerView(1, size_t(kWidth) * kHeight * 4);
    QImage whole(kWidth, kHeight, QImage::Format_RGB32), image = whole;
    draw(whole, 1);
    size_t pieces = 0;
    for (auto _ : state) {
        pieces = draw(image, wanted);
        benchmark::DoNotOptimize(image.constBits());
    }
    roots.RemoveAll();
    if (image != whole) state.SkipWithError("the pieces gave another picture");
    state.counters["polygons"] = double(grid.form.PolygonCount());
    state.counters["pieces"] = double(pieces);
}
BENCHMARK(RedrawViewInPieces)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void StraightQPainterLines(benchmark::State& state) {
    // The lines the wireframe code draws for the form, projected once beforehand.
    GridForm& grid = Form(int(state.range(0)));
    VViewTran view;
    SetUpTop(view);
    VRecordingSurface recorder;
    ElementPainter().Draw(grid.form, view, recorder, 1);
    const std::vector<VRecordingSurface::Segment> lines = recorder.Lines();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(pen);
        for (const auto& l : lines)
            painter.drawLine(l.x1, l.y1, l.x2, l.y2);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(StraightQPainterLines)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);

void RedrawViewOnNullSurface(benchmark::State& state) {
    GridForm& grid = Form(int(state.range(0)));
    VViewTran view;
    SetUpTop(view);
    VObList roots;
    roots.AddTail(&grid.form);
    for (auto _ : state) {
        VNullSurface surface;
        PaintView({view, 10.0, roots, 0, false}, surface,
                  [] { return std::make_unique<VNullSurface>(); });
    }
    roots.RemoveAll();
}
BENCHMARK(RedrawViewOnNullSurface)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    RegisterRenderLayer();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
