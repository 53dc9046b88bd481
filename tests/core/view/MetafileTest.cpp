// Metafile export: the placeable header, the metafile's records and sizes, what an independent
// reader makes of the pair, and a directory that cannot be written.
#include "FakeViewHost.h"
#include "framework/CommandTarget.h"
#include "framework/FileServices.h"
#include "framework/RecordingSurface.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "view/MetafileExport.h"
#include "view/MetafileSurface.h"
#include "view/ViewPaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace viewtest;
namespace fs = std::filesystem;

namespace {

uint16_t WordAt(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}
uint32_t DwordAt(const std::vector<uint8_t>& b, size_t at) {
    return WordAt(b, at) | (uint32_t(WordAt(b, at + 2)) << 16);
}

/// The function numbers of a metafile's records, counted; false when the sizes do not add up.
bool CountRecords(const std::vector<uint8_t>& mf, std::map<uint16_t, int>& counts) {
    size_t at = 18;
    while (at + 6 <= mf.size()) {
        const uint32_t words = DwordAt(mf, at);
        const uint16_t function = WordAt(mf, at + 4);
        if (words < 3 || at + 2 * size_t(words) > mf.size()) return false;
        ++counts[function];
        at += 2 * size_t(words);
        if (function == 0) return at == mf.size();
    }
    return false;
}

/// A Top view of a workspace with one square form.
struct SquareScene {
    WorkspaceFixture w;
    CVeltraxView& view = w.AddView(VViewTran::kTop, 400, 300);
    SquareScene() {
        auto form = w.doc->MakeNewForm();
        auto* layer = new VLayer;
        form->AddLayer(layer);
        auto* polygon = new VPolygon;
        for (CVector p : {CVector{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}}) {
            auto* point = new VPoint(p);
            form->AddPoint(point);
            polygon->AddPoint(point);
        }
        layer->AddPolygon(polygon);
        form->RefreshDerived();
        w.doc->AddRoot(form.release());
    }
};

} // namespace

TEST(Metafile, PlaceableHeaderAndItsChecksum) {
    const std::vector<uint8_t> h = PlaceableMetafileHeader(0, 0, 5100, 3840, 1000);
    ASSERT_EQ(h.size(), 22u);
    EXPECT_EQ(DwordAt(h, 0), 0x9AC6CDD7u);
    EXPECT_EQ((std::vector<int>{WordAt(h, 4), WordAt(h, 6), WordAt(h, 8), WordAt(h, 10),
                                WordAt(h, 12), WordAt(h, 14), int(DwordAt(h, 16))}),
              (std::vector<int>{0, 0, 0, 5100, 3840, 1000, 0}));
    uint16_t x = 0;
    for (size_t i = 0; i < 20; i += 2)
        x ^= WordAt(h, i);
    EXPECT_EQ(WordAt(h, 20), x);
}

TEST(Metafile, ExportWritesTheViewAndLeavesTheMarkersOnTheScreen) {
    SquareScene scene;
    const std::string dir = scene.w.root;
    ASSERT_TRUE(ExportViewMetafile(scene.view, dir, scene.w.shell));
    EXPECT_EQ(scene.w.shell.statusTexts.back(),
              "Saved the current view as view.wmf (and as view.npm with view.hed)");
    EXPECT_EQ(ReadFileBytes(dir + "/view.hed"), PlaceableMetafileHeader(0, 0, 5100, 3840, 1000));

    const std::vector<uint8_t> mf = ReadFileBytes(dir + "/view.npm");
    ASSERT_GE(mf.size(), 18u);
    EXPECT_EQ(WordAt(mf, 0), 2);      // a disk metafile
    EXPECT_EQ(WordAt(mf, 2), 9);      // header words
    EXPECT_EQ(WordAt(mf, 4), 0x0300); // version
    EXPECT_EQ(DwordAt(mf, 6), mf.size() / 2);
    std::map<uint16_t, int> counts;
    ASSERT_TRUE(CountRecords(mf, counts));
    EXPECT_EQ(counts[0x020B], 1); // window origin
    EXPECT_EQ(counts[0x020C], 1); // window extent

    // The same paint on a recording surface draws as many lines and texts within the
    // metafile's window (the scene's lines run along the axes, so a line meets the window
    // when its box does).
    VRecordingSurface same;
    scene.view.OnDraw(same);
    size_t linesInWindow = 0, textsInWindow = 0;
    for (const VRecordingSurface::Segment& l : same.Lines())
        if (std::max(l.x1, l.x2) >= 0 && std::min(l.x1, l.x2) <= 1024 &&
            std::max(l.y1, l.y2) >= 0 && std::min(l.y1, l.y2) <= 768)
            ++linesInWindow;
    for (const VRecordingSurface::Op& op : same.ops)
        if (op.kind == VRecordingSurface::Op::Kind::Text && op.x1 >= 0 && op.x1 <= 1024 &&
            op.y1 >= 0 && op.y1 <= 768)
            ++textsInWindow;
    EXPECT_LT(linesInWindow, same.Lines().size()); // the grid reaches past the window
    EXPECT_EQ(size_t(counts[0x0213]), linesInWindow);
    EXPECT_EQ(size_t(counts[0x0521]), textsInWindow);
    // Every object created is deleted; the one filled rectangle is the paper, so the
    // markers went to the window.
    EXPECT_EQ(counts[0x02FA] + counts[0x02FC], counts[0x01F0]);
    EXPECT_EQ(counts[0x061D], 1);
    FakeViewHost& host = scene.w.HostOf(scene.view);
    EXPECT_EQ(host.surfacesMade, 2);
    EXPECT_FALSE(host.drawn.ops.empty());
}

// Lines are cut at the window's edges and the moves written where a cut line starts;
// what lies wholly outside is left out.
TEST(Metafile, DrawingIsKeptInsideTheWindow) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> path; // a move, then lines
        std::vector<std::vector<int>> records; // {function, x, y}
    };
    const Case cases[] = {
        {"inside",
         {{10, 10}, {50, 10}, {50, 40}},
         {{0x214, 10, 10}, {0x213, 50, 10}, {0x213, 50, 40}}},
        {"across the left edge", {{-50, 20}, {50, 20}}, {{0x214, 0, 20}, {0x213, 50, 20}}},
        {"out and back in",
         {{10, 10}, {10, -30}, {60, -30}, {60, 10}},
         {{0x214, 10, 10}, {0x213, 10, 0}, {0x214, 60, 0}, {0x213, 60, 10}}},
        {"through both corners", {{-10, -10}, {110, 110}}, {{0x214, 0, 0}, {0x213, 100, 100}}},
        {"wholly outside", {{200, 10}, {300, 10}}, {}},
    };
    for (const Case& c : cases) {
        VMetafileSurface surface;
        surface.SetWindowOrg(0, 0);
        surface.SetWindowExt(100, 100);
        surface.MoveTo(c.path[0].first, c.path[0].second);
        for (size_t i = 1; i < c.path.size(); ++i)
            surface.LineTo(c.path[i].first, c.path[i].second);
        surface.TextOut(150, 50, "outside");
        surface.SetPixel(-1, 50, {0, 0, 0});
        const std::vector<uint8_t> mf = surface.Finish();
        std::vector<std::vector<int>> records;
        for (size_t at = 18; at + 6 <= mf.size(); at += 2 * size_t(DwordAt(mf, at))) {
            const uint16_t function = WordAt(mf, at + 4);
            if (function == 0x0521 || function == 0x041F) ADD_FAILURE() << c.what;
            if (function == 0x0213 || function == 0x0214)
                records.push_back(
                    {function, int16_t(WordAt(mf, at + 8)), int16_t(WordAt(mf, at + 6))});
            if (DwordAt(mf, at) < 3) break;
        }
        EXPECT_EQ(records, c.records) << c.what;
    }
}

TEST(Metafile, AnIndependentReaderDrawsIt) {
    if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "wmf2svg (libwmf) is not installed";
    SquareScene scene;
    const std::string dir = scene.w.root;
    ASSERT_TRUE(ExportViewMetafile(scene.view, dir, scene.w.shell));
    // view.wmf is the header followed by the metafile.
    std::vector<uint8_t> joined = ReadFileBytes(dir + "/view.hed");
    const std::vector<uint8_t> body = ReadFileBytes(dir + "/view.npm");
    joined.insert(joined.end(), body.begin(), body.end());
    EXPECT_EQ(ReadFileBytes(dir + "/view.wmf"), joined);
    const std::string svg = dir + "/view.svg";
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + dir + "/view.wmf' 2>/dev/null").c_str()),
              0);
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    size_t lines = 0;
    for (size_t at = s.find("<line"); at != std::string::npos; at = s.find("<line", at + 1))
        ++lines;
    for (size_t at = s.find("<polyline"); at != std::string::npos; at = s.find("<polyline", at + 1))
        ++lines;
    EXPECT_GT(lines, 20u) << s.substr(0, 400); // the grid, the indicator, the square and its frame
    EXPECT_NE(s.find("width=\""), std::string::npos);

    // The grid's squares stay square in the reader's picture: it is the window's shape
    // (4:3), not that of everything the view draws (the grid reaches past the window).
    std::vector<double> across, down; // positions of the vertical and horizontal grid lines
    for (size_t at = s.find("<line"); at != std::string::npos; at = s.find("<line", at + 1)) {
        const size_t end = s.find('>', at);
        const std::string line = s.substr(at, end - at);
        if (line.find("stroke:gray") == std::string::npos) continue;
        double c[4];
        const char* names[4] = {"x1=\"", "y1=\"", "x2=\"", "y2=\""};
        for (int i = 0; i < 4; ++i)
            c[i] = std::stod(line.substr(line.find(names[i]) + 4));
        if (std::abs(c[0] - c[2]) < 1e-3) across.push_back(c[0]);
        if (std::abs(c[1] - c[3]) < 1e-3) down.push_back(c[1]);
    }
    ASSERT_GE(across.size(), 3u);
    ASSERT_GE(down.size(), 3u);
    std::sort(across.begin(), across.end());
    std::sort(down.begin(), down.end());
    const double stepAcross = across[2] - across[1], stepDown = down[2] - down[1];
    EXPECT_NEAR(stepAcross / stepDown, 1.0, 0.02) << stepAcross << " " << stepDown;
}

TEST(Metafile, TheViewCommandWritesIntoTheCurrentDirectory) {
    SquareScene scene;
    VCommandRoute route({&scene.view});
    EXPECT_TRUE(route.Update(VCommandId::ViewExportMetafile).IsEnabled());
    const fs::path before = fs::current_path();
    fs::current_path(scene.w.root);
    const bool done = route.Execute(VCommandId::ViewExportMetafile);
    fs::current_path(before);
    EXPECT_TRUE(done);
    for (const char* name : {"view.npm", "view.hed", "view.wmf"})
        EXPECT_TRUE(fs::exists(fs::path(scene.w.root) / name)) << name;
}

TEST(Metafile, AnUnwritableDirectoryIsReported) {
    SquareScene scene;
    const std::string missing = scene.w.root + "/no/such/directory";
    EXPECT_FALSE(ExportViewMetafile(scene.view, missing, scene.w.shell));
    ASSERT_EQ(scene.w.shell.messages.size(), 1u);
    EXPECT_NE(scene.w.shell.messages[0].text.find("view.npm"), std::string::npos)
        << scene.w.shell.messages[0].text;
    EXPECT_FALSE(fs::exists(missing));
}
