// Opening a sphere-grid workspace of about 100,000 and 1,000,000 triangles in the application
// (its four views in a quad view) and the first redraw of those four views, measured in the
// started application's main frame.
#include "app/Application.h"
#include "app/MainFrame.h"
#include "bench/spheres/SphereScene.h"
#include "framework/HeapGrowth.h"
#include "framework/RecordingShell.h"
#include "framework/Stopwatch.h"
#include "framework/qt/ChildFrame.h"
#include "render/RenderRegistration.h"
#include "view/qt/WorkspaceViewWidget.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

/// The k x k scene in a temporary installation, written once per run.
VSphereScene& Scene(int k) {
    static std::map<int, std::unique_ptr<VSphereScene>> scenes;
    auto& s = scenes[k];
    if (!s) {
        const std::string root =
            (std::filesystem::temp_directory_path() /
             ("veltrax-open-bench-" + std::to_string(getpid()) + "-" + std::to_string(k)))
                .string();
        s = std::make_unique<VSphereScene>(root, k, SphereSceneOctreeLimit(k));
        s->removeOnExit = !std::getenv("VELTRAX_BENCH_KEEP");
    }
    return *s;
}

/// The application started on the scene's installation, its main frame 1100 x 860.
struct StartedApplication {
    explicit StartedApplication(const VSphereScene& scene) {
        VApplicationOptions options;
        options.profilePath = scene.root + "/VELTRAX.INI";
        options.appDirectory = scene.root;
        options.showSplash = false;
        options.showChooser = false;
        options.shell = &shell;
        app = std::make_unique<VApplication>(options);
        if (!app->Start()) return;
        frame = app->MainFrame();
        frame->showNormal();
        frame->setGeometry(0, 0, 1100, 860);
        QApplication::processEvents();
    }
    VRecordingShell shell;
    std::unique_ptr<VApplication> app;
    CMainFrame* frame = nullptr;
};

void OpenWorkspaceAndFirstRedraw(benchmark::State& state) {
    VSphereScene& scene = Scene(int(state.range(0)));
    double open = 0, firstRedraw = 0, repaint = 0;
    size_t views = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartedApplication started(scene);
        if (!started.frame) {
            state.SkipWithError("the application did not start");
            return;
        }
        state.ResumeTiming();
        // Open: the workspace and its forms read, the four windows made and placed.
        auto t = Clock::now();
        VDocument* doc = started.app->OpenDocumentFile(scene.workspace);
        open = SecondsSince(t);
        if (!doc) {
            const auto& said = started.shell.messages;
            state.SkipWithError(said.empty() ? "the workspace did not open"
                                             : said.back().text.c_str());
            return;
        }
        // The first redraw: what the event loop does next, painting every window once.
        t = Clock::now();
        QApplication::processEvents();
        firstRedraw = SecondsSince(t);
        // Every view painted again, one after the other, straight away.
        std::vector<VWorkspaceViewWidget*> widgets;
        for (VChildFrame* f : started.frame->WindowsOf(*doc))
            if (auto* w = dynamic_cast<VWorkspaceViewWidget*>(f->View())) widgets.push_back(w);
        views = widgets.size();
        t = Clock::now();
        for (VWorkspaceViewWidget* w : widgets)
            w->viewport()->repaint();
        repaint = SecondsSince(t);
        state.PauseTiming(); // closing a million triangles is not what is measured
        started.app.reset();
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(scene.triangles);
    state.counters["views"] = double(views);
    state.counters["open_s"] = open;
    state.counters["first_redraw_s"] = firstRedraw;
    state.counters["repaint_all_s"] = repaint;
}
// 10 x 10 and 31 x 31 spheres: about 100 thousand and 1 million triangles.
BENCHMARK(OpenWorkspaceAndFirstRedraw)->Arg(10)->Arg(31)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    GrowHeapInLargeSteps(); // as the application's main does
    RegisterRenderLayer();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
