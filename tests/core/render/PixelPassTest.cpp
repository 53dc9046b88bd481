// The pixel loop: image-plane samples, cancelling, and parallel renders equal to single-threaded.
#include "render/PixelPass.h"
#include "material/Random.h"
#include "render/RenderForecast.h"
#include "tests/core/render/SceneBuilders.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using testscene::AddPolygon;

struct MemorySink : VPixelRowSink {
    std::vector<uint8_t> bytes;
    int rows = 0;
    void WriteRow(const uint8_t* rgb, int width) override {
        bytes.insert(bytes.end(), rgb, rgb + 3 * width);
        ++rows;
    }
};

struct CancelAfter : VPixelPassObserver {
    explicit CancelAfter(int rows) : rows(rows) {}
    void OnRowDone(int done, const VRayCounters&) override { last = done; }
    bool IsCancelRequested() override { return last >= rows; }
    int rows, last = 0;
};

/// An axis-aligned box of six quads wound outwards, in one layer.
void Box(VPreparedScene& scene, VVec3 lo, VVec3 hi, uint32_t layer) {
    scene.BeginForm();
    uint32_t v[8];
    for (int i = 0; i < 8; ++i)
        v[i] =
            scene.AddVertex({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        std::vector<uint32_t> idx = {v[f[0]], v[f[1]], v[f[2]], v[f[3]]};
        scene.AddPolygon(idx, layer);
    }
    scene.EndForm();
    scene.AddBoxPoint(lo);
    scene.AddBoxPoint(hi);
}

/// A floor, a mirror, a glass block and a matte block under a starry pole sky.
struct StarScene {
    VPreparedScene scene;
    VShadingScene shading;
    VOctree octree;
    VImagePlane plane;
    StarScene(double stars = 20.0) {
        AddPolygon(scene, {{-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0}}, 0);
        AddPolygon(scene, {{10, -10, 0}, {10, 10, 0}, {10, 10, 15}, {10, -10, 15}}, 1);
        Box(scene, {-5, -4, 0}, {0, 1, 5}, 2);
        Box(scene, {-2, 4, 0}, {2, 8, 3}, 3);
        VShadingMaterial floor;
        floor.color = {180, 160, 120};
        floor.phong = false;
        VShadingMaterial mirror;
        mirror.color = {20, 20, 20};
        mirror.reflect = {230, 230, 230};
        VShadingMaterial glass;
        glass.filter = {220, 240, 255};
        glass.reflect = {30, 30, 30};
        glass.indexOfRefraction = 1.5;
        glass.canTransmit = true;
        VShadingMaterial matte;
        matte.color = {40, 90, 200};
        matte.specular = {200, 200, 200};
        shading.materials = {floor, mirror, glass, matte};
        shading.lights = {{{-20, -15, 30}, {255, 255, 255}}, {{5, 20, 12}, {120, 120, 90}}};
        shading.settings.ambientLight = {30, 30, 30};
        shading.settings.shadows = true;
        shading.settings.depthLimit = 5;
        shading.settings.sky = {.positivePole = {10, 20, 90},
                                .horizon = {90, 120, 160},
                                .negativePole = {30, 20, 10},
                                .enablePoles = true,
                                .stars = stars};
        VVec3 eye(-25, -20, 8);
        scene.AddBoxPoint(eye);
        scene.AddBoxPoint({-40, -40, -5});
        scene.AddBoxPoint({40, 40, 40});
        octree = VOctree::Build(scene, {});
        VVec3 w = Normalized(VVec3(0, 0, 2) - eye);
        VVec3 up(0, 0, 1);
        VVec3 v = Normalized(up - w * Dot(up, w));
        VVec3 u = Normalized(Cross(w, v));
        plane = VImagePlane::FromCamera(eye, u, v, w, 10, 12, 64, 48, 1.0);
    }
};

struct Rendered {
    std::vector<uint8_t> bytes;
    VPixelPassResult result;
    VRandom random;
};

/// The scene's image plane rescaled to another size (same camera).
VImagePlane PlaneOf(const StarScene& s, int width, int height) {
    return VImagePlane::FromCamera(s.plane.eye, Normalized(s.plane.stepAcross),
                                   Normalized(-s.plane.stepDown),
                                   Normalized(s.plane.topLeft + s.plane.stepAcross * 31.5 +
                                              s.plane.stepDown * 23.5 - s.plane.eye),
                                   10, 12, width, height, 1.0);
}

Rendered Render(const StarScene& s, int width, int height, int threads,
                VPixelPassObserver* observer = nullptr, VRandom random = VRandom(),
                const VTracedPixels* traced = nullptr) {
    VShader shader(s.scene, s.octree, s.shading);
    MemorySink sink;
    const VImagePlane plane = PlaneOf(s, width, height);
    Rendered r;
    r.result =
        RunPixelPass(shader, plane, {width, height, threads, traced}, random, sink, observer);
    r.bytes = std::move(sink.bytes);
    EXPECT_EQ(sink.rows, height);
    r.random = random;
    return r;
}

TEST(ImagePlane, TwoByTwoSamplesTheFourCorners) {
    VImagePlane p =
        VImagePlane::FromCamera({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 10, 8, 2, 2, 1.0);
    EXPECT_EQ(p.Sample(0, 0), VVec3(-4, 4, 10));
    EXPECT_EQ(p.Sample(1, 0), VVec3(4, 4, 10));
    EXPECT_EQ(p.Sample(0, 1), VVec3(-4, -4, 10));
    EXPECT_EQ(p.Sample(1, 1), VVec3(4, -4, 10));
}

TEST(ImagePlane, HeightFollowsThePixelRatio) {
    auto height = [](double ratio) {
        return VImagePlane::FromCamera({}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 10, 8, 160, 120, ratio)
            .planeHeight;
    };
    EXPECT_EQ(height(1.0), 0.75 * 8);
    EXPECT_EQ(height(2.0), 0.375 * 8);
}

TEST(PixelPass, ParallelRendersGiveTheSameBytesCountersAndStars) {
    StarScene scene;
    Rendered single = Render(scene, 64, 48, 1);
    EXPECT_EQ(single.result.counters.primaryRays, 64u * 48u);
    EXPECT_GT(single.result.counters.reflectedRays, 0u);
    EXPECT_GT(single.result.counters.transmittedRays, 0u);
    EXPECT_GT(single.result.counters.shadowRays, 0u);
    EXPECT_GT(single.random.GetDrawCount(), 64u * 10u); // many escaping rays drew
    for (int threads : {2, 3, 8}) {
        Rendered parallel = Render(scene, 64, 48, threads);
        EXPECT_EQ(parallel.bytes, single.bytes) << threads;
        EXPECT_TRUE(parallel.result.counters == single.result.counters) << threads;
        EXPECT_TRUE(parallel.random == single.random) << threads;
    }
    // Wide rows go out in pieces: still the same picture.
    Rendered wide = Render(scene, 300, 12, 1);
    for (int threads : {3, 7}) {
        Rendered pieces = Render(scene, 300, 12, threads);
        EXPECT_EQ(pieces.bytes, wide.bytes) << threads;
        EXPECT_TRUE(pieces.result.counters == wide.result.counters) << threads;
        EXPECT_TRUE(pieces.random == wide.random) << threads;
    }
    // The sequence is never restarted: a second render shows other stars.
    Rendered again = Render(scene, 64, 48, 4, nullptr, single.random);
    EXPECT_NE(again.bytes, single.bytes);
    Rendered againSingle = Render(scene, 64, 48, 1, nullptr, single.random);
    EXPECT_EQ(again.bytes, againSingle.bytes);
}

TEST(PixelPass, CancelAfterRowTenLeavesTheRestWhite) {
    // With stars rows are traced one by one; without, in bands of tiles, and a cancel
    // part way through a band still counts the rows written only.
    for (double stars : {20.0, 0.0}) {
        SCOPED_TRACE(stars);
        StarScene scene(stars);
        Rendered full = Render(scene, 32, 120, 1);
        const size_t row = 32 * 3;
        for (int threads : {1, 4}) {
            CancelAfter escape(11); // Escape seen while row 10 (from 0) is traced
            Rendered cut = Render(scene, 32, 120, threads, &escape);
            EXPECT_TRUE(cut.result.cancelled);
            EXPECT_EQ(cut.result.rowsTraced, 11);
            EXPECT_EQ(cut.result.counters.primaryRays, 11u * 32u);
            ASSERT_EQ(cut.bytes.size(), full.bytes.size());
            EXPECT_TRUE(
                std::equal(cut.bytes.begin(), cut.bytes.begin() + 11 * row, full.bytes.begin()));
            EXPECT_TRUE(std::all_of(cut.bytes.begin() + 11 * row, cut.bytes.end(),
                                    [](uint8_t b) { return b == 255; }));
            if (threads == 1) continue;
            CancelAfter escapeSingle(11);
            Rendered reference = Render(scene, 32, 120, 1, &escapeSingle);
            EXPECT_TRUE(cut.result.counters == reference.result.counters);
            EXPECT_TRUE(cut.random == reference.random);
        }
    }
}

TEST(PixelPass, TiledRendersGiveTheSameBytesAndCountersAsOneRowAfterAnother) {
    // No stars: pixels are traced in tiles of several bands and columns, partial ones at
    // the right and bottom edges included.
    StarScene scene(0.0);
    Rendered single = Render(scene, 100, 70, 1);
    EXPECT_EQ(single.result.counters.primaryRays, 100u * 70u);
    // Against the primary rays shaded one after another in row order.
    const VImagePlane plane = PlaneOf(scene, 100, 70);
    VShader shader(scene.scene, scene.octree, scene.shading);
    VShadeContext context;
    std::vector<uint8_t> rowOrder;
    for (int i = 0; i < 70; ++i)
        for (int j = 0; j < 100; ++j) {
            const VVec3 s = plane.Sample(j, i);
            const VVec3 c = shader.Shade({s, Normalized(s - plane.eye)}, 1, context);
            for (double component : {c.x, c.y, c.z})
                rowOrder.push_back(ColorByte(component));
        }
    EXPECT_EQ(single.bytes, rowOrder);
    EXPECT_EQ(single.result.counters.trace.polygonTests, context.counters.trace.polygonTests);
    EXPECT_EQ(single.result.counters.shadowRays, context.counters.shadowRays);
    for (int threads : {2, 3, 8}) {
        Rendered parallel = Render(scene, 100, 70, threads);
        EXPECT_EQ(parallel.bytes, single.bytes) << threads;
        EXPECT_TRUE(parallel.result.counters == single.result.counters) << threads;
    }
}

TEST(PixelPass, NoStarsDrawNothing) {
    StarScene scene(0.0);
    Rendered r = Render(scene, 16, 12, 3);
    EXPECT_EQ(r.random.GetDrawCount(), 0u);
    EXPECT_EQ(r.bytes, Render(scene, 16, 12, 1).bytes);
}

TEST(PixelPass, TakesThePixelsTheForecastTracedAndGivesTheSameBytesCountersAndStars) {
    for (double stars : {20.0, 0.0}) {
        SCOPED_TRACE(stars);
        StarScene scene(stars);
        VShader shader(scene.scene, scene.octree, scene.shading);
        // A sparse grid, and a tiny picture whose every pixel the forecast traced.
        for (auto [width, height] : {std::pair(100, 70), std::pair(16, 12)}) {
            const VRenderForecast f =
                VRenderForecast::Sample(shader, PlaneOf(scene, width, height), width, height, 2);
            const Rendered whole = Render(scene, width, height, 1);
            for (int threads : {1, 3}) {
                const Rendered taken =
                    Render(scene, width, height, threads, nullptr, VRandom(), &f.Traced());
                EXPECT_EQ(taken.bytes, whole.bytes) << width << " " << threads;
                EXPECT_TRUE(taken.result.counters == whole.result.counters) << width << threads;
                EXPECT_TRUE(taken.random == whole.random) << width << " " << threads;
            }
        }
        if (stars != 0.0) continue;
        const VRenderForecast forecast =
            VRenderForecast::Sample(shader, PlaneOf(scene, 100, 70), 100, 70, 2);
        const Rendered all = Render(scene, 100, 70, 1);
        // Taken, not traced again: pixels changed on the grid show as changed, and only there.
        VTracedPixels marked = forecast.Traced();
        for (size_t i = 0; i < marked.RowCount(); ++i)
            for (VTracedPixels::Pixel& p : marked.Pixels(i))
                p.rgb[0] = uint8_t(p.rgb[0] ^ 0x80);
        for (int threads : {1, 3}) {
            const Rendered r = Render(scene, 100, 70, threads, nullptr, VRandom(), &marked);
            size_t changed = 0;
            for (int row = 0; row < 70; ++row)
                for (int column = 0; column < 100; ++column) {
                    const size_t at = 3 * (size_t(row) * 100 + size_t(column));
                    const bool onGrid = marked.RowOf(row).At(column) != nullptr;
                    EXPECT_EQ(r.bytes[at] != all.bytes[at], onGrid) << row << " " << column;
                    changed += r.bytes[at] != all.bytes[at];
                }
            EXPECT_EQ(changed, marked.PixelCount()) << threads;
        }
    }
}

} // namespace

namespace {
// The forecast traces a sparse grid of pixels without touching the shared sequence, and its
// remaining time follows the rows done at their real pace.
TEST(RenderForecast, SamplesASparseGridAndScalesTheRestByTheRowsDone) {
    StarScene s(0.5);
    VShader shader(s.scene, s.octree, s.shading);
    const VImagePlane plane = VImagePlane::FromCamera(
        s.plane.eye, Normalized(s.plane.stepAcross), Normalized(-s.plane.stepDown),
        Normalized(s.plane.topLeft + s.plane.stepAcross * 31.5 + s.plane.stepDown * 23.5 -
                   s.plane.eye),
        10, 12, 240, 180, 1.0);
    VRenderForecast f = VRenderForecast::Sample(shader, plane, 240, 180, 3);
    EXPECT_GT(f.SampledPixels(), 240u * 180u / 60u);
    EXPECT_LT(f.SampledPixels(), 240u * 180u / 25u);
    ASSERT_GT(f.TraceSeconds(), 0.0);
    EXPECT_GT(f.WriteSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(f.Remaining(0, 0.0), f.TraceSeconds() + f.WriteSeconds());
    EXPECT_DOUBLE_EQ(f.Remaining(180, 5.0), f.WriteSeconds());
    // The rows of half the forecast took twice as long: the rest is expected to as well.
    int rows = 1;
    while (f.TraceSecondsUntil(rows) < 0.5 * f.TraceSeconds())
        ++rows;
    const double half = f.TraceSecondsUntil(rows);
    EXPECT_NEAR(f.Remaining(rows, 2 * half), 2 * (f.TraceSeconds() - half) + f.WriteSeconds(),
                1e-9);
    // Rows forecast cheaper than others weigh less in the rest: the forecast of a row is
    // never below zero and the total grows row by row.
    for (int r = 1; r < 180; ++r)
        ASSERT_GE(f.TraceSecondsUntil(r + 1), f.TraceSecondsUntil(r));
    // A tiny picture is traced whole.
    EXPECT_EQ(VRenderForecast::Sample(shader, plane, 16, 12, 2).SampledPixels(), 16u * 12u);
    // Threads asked for are kept; fitted, the microseconds of this picture get one.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(f.Threads(), std::min(3, cores));
    EXPECT_EQ(VRenderForecast::Sample(shader, plane, 24, 18, 3, true).Threads(), 1);
}
} // namespace
