// Helpers of the view tests: views of a given size, probe roots with a painter that records
// what they are asked to draw, and pictures compared with character drawings.
#pragma once

#include "framework/RasterSurface.h"
#include "model/Drawable.h"
#include "model/ViewTran.h"
#include "view/ElementPainter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace viewtest {

/// Sets a view's kind, View Width and client size.
inline void SetUpView(VViewTran& view, int kind, int viewWidth, int width, int height) {
    view.SetKind(kind);
    view.SetViewWidth(viewWidth);
    view.SetClientRect(0, 0, width, height);
}

/// A root that records every drawing request the probe painter receives for it.
class ProbeRoot : public VRoot {
public:
    struct Call {
        std::string op;
        int mode;
        int level; // -1 for Draw and DrawHandle
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
};

/// A painter that records the requests addressed to probe roots and paints everything else.
class ProbePainter : public VElementPainter {
public:
    void Draw(VDrawable& item, const VViewTran& view, VSurface& surface, int mode) const override {
        if (auto* probe = dynamic_cast<ProbeRoot*>(&item))
            probe->calls.push_back({"Draw", mode, -1});
        else
            VElementPainter::Draw(item, view, surface, mode);
    }
    void DrawHandle(VDrawable& item, const VViewTran& view, VSurface& surface,
                    int mode) const override {
        if (auto* probe = dynamic_cast<ProbeRoot*>(&item))
            probe->calls.push_back({"DrawHandle", mode, -1});
        else
            VElementPainter::DrawHandle(item, view, surface, mode);
    }
    void DrawLevel(VRoot& root, int level, const VViewTran& view, VSurface& surface,
                   int mode) const override {
        if (auto* probe = dynamic_cast<ProbeRoot*>(&root))
            probe->calls.push_back({"DrawLevel", mode, level});
        else
            VElementPainter::DrawLevel(root, level, view, surface, mode);
    }
    void DrawLevelHandles(VRoot& root, int level, const VViewTran& view, VSurface& surface,
                          int mode) const override {
        if (auto* probe = dynamic_cast<ProbeRoot*>(&root))
            probe->calls.push_back({"DrawLevelHandles", mode, level});
        else
            VElementPainter::DrawLevelHandles(root, level, view, surface, mode);
    }
};

inline std::ostream& operator<<(std::ostream& os, const ProbeRoot::Call& c) {
    return os << c.op << "(mode " << c.mode << ", level " << c.level << ")";
}

/// One character per colour of the wireframe palette; '?' for any other colour.
inline char ColorChar(VColor c) {
    struct Entry {
        VColor color;
        char ch;
    };
    static const Entry palette[] = {
        {{255, 255, 255}, '.'}, {{0, 0, 0}, '#'},     {{128, 128, 128}, 'g'},
        {{255, 50, 50}, 'r'},   {{0, 0, 128}, 'b'},   {{128, 128, 0}, 'o'},
        {{127, 127, 127}, 'G'}, {{0, 205, 205}, 'R'}, {{255, 255, 127}, 'B'},
    };
    for (const Entry& e : palette)
        if (e.color == c) return e.ch;
    return '?';
}

/// The picture as rows of palette characters.
inline std::vector<std::string> Picture(const VRasterSurface& surface) {
    std::vector<std::string> rows;
    for (int y = 0; y < surface.Height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.Width(); ++x)
            row += ColorChar(surface.Pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

/// Compares a picture with its expected drawing. On a difference the actual
/// picture and a difference picture (red where they differ) are written into
/// the test's temporary directory and the actual drawing is printed.
inline testing::AssertionResult MatchesPicture(const VRasterSurface& surface,
                                               const std::vector<std::string>& expected) {
    const std::vector<std::string> actual = Picture(surface);
    if (actual == expected) return testing::AssertionSuccess();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("veltrax-view-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string base =
        (dir / (std::string(info->test_suite_name()) + "." + info->name())).string();
    surface.WritePpm(base + ".actual.ppm");
    VRasterSurface diff(surface.Width(), surface.Height());
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const bool same = size_t(y) < expected.size() &&
                              size_t(x) < expected[size_t(y)].size() &&
                              expected[size_t(y)][size_t(x)] == actual[size_t(y)][size_t(x)];
            if (!same) diff.SetPixel(x, y, {255, 0, 0});
        }
    diff.WritePpm(base + ".diff.ppm");
    testing::AssertionResult result = testing::AssertionFailure();
    result << "picture differs; actual and diff written to " << base << ".*.ppm\nactual:\n";
    for (const std::string& row : actual)
        result << "    \"" << row << "\",\n";
    return result;
}

} // namespace viewtest
