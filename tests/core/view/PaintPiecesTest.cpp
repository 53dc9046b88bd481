// A paint in pieces drawn side by side: the picture of the paint in one piece for every
// number of pieces, view kind, level and remembered mode, and the piece surface's account
// of the state it started from.
#include "view/PaintPieces.h"
#include "ViewTestSupport.h"
#include "framework/RasterSurface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/ObList.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "view/PaintLayers.h"
#include "view/PieceSurface.h"
#include "view/ViewPaint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using namespace viewtest;

namespace {

constexpr VColor kClear{1, 2, 3}; // no drawing uses it

/// Layers as raster pictures of a colour nothing draws in: laying one over copies the
/// pixels of any other colour.
class RasterLayers : public VPaintLayers {
public:
    // A slot for each layer number exists from the start, so `NewLayer` fills its own element and
    // the vector never grows while pieces are being drawn. The picture is held by reference and
    // must outlive this object.
    RasterLayers(VRasterSurface& picture, size_t count) : picture(picture), layers(count) {}
    // The raster stays owned by its slot and the caller gets a surface made from it, so the raster
    // has to stay until `LayOver` has read it.
    std::unique_ptr<VSurface> NewLayer(size_t number) override {
        layers[number] = std::make_unique<VRasterSurface>(picture.Width(), picture.Height());
        layers[number]->Clear(kClear);
        return layers[number]->FreshSurface();
    }
    // Pixels still in `kClear` are skipped, so what earlier pieces drew shows through and a later
    // layer wins where both drew. The slot is emptied afterwards: laying the same number over
    // again needs another `NewLayer` first.
    void LayOver(size_t number) override {
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                if (const VColor c = layers[number]->Pixel(x, y); !(c == kClear))
                    picture.SetPixel(x, y, c);
        layers[number].reset();
        ++laidOver;
    }
    // Counts only the layers that were used. A piece drawn again straight on the picture leaves
    // the count lower, which is how the tests tell the two ways apart.
    std::atomic<int> laidOver{0};

private:
    VRasterSurface& picture;
    std::vector<std::unique_ptr<VRasterSurface>> layers;
};

/// An n x n grid of quadrilaterals, `size` units wide, centred at (cx, cy) in z = 0.
VObject* GridForm(int n, double size, double cx, double cy) {
    auto* form = new VObject;
    auto* layer = new VLayer;
    form->AddLayer(layer);
    std::vector<VPoint*> points;
    // Point (i, j) lands at index i * (n + 1) + j, which the polygon loop relies on. With n = 4,
    // size 30 and cx = 20, x runs from 5 to 35. The height i + j climbs from 0 at one corner to 2n
    // at the opposite one.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            points.push_back(new VPoint({cx + size * (double(i) / n - 0.5),
                                         cy + size * (double(j) / n - 0.5), double(i + j)}));
            form->AddPoint(points.back());
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            auto* polygon = new VPolygon;
            // The corners go round the cell, so the outline does not cross itself: for n = 4 the
            // first cell takes points 0, 5, 6, 1.
            for (int k : {i * (n + 1) + j, (i + 1) * (n + 1) + j, (i + 1) * (n + 1) + j + 1,
                          i * (n + 1) + j + 1})
                polygon->AddPoint(points[size_t(k)]);
            layer->AddPolygon(polygon);
        }
    // Comes last, once all points and polygons are in place.
    form->RefreshDerived();
    return form;
}

/// Every polygon of a form, in drawing order.
std::vector<VPolygon*> PolygonsOf(VObject& form) {
    // The casts hold because `GridForm` puts nothing but `VLayer` and `VPolygon` objects into its
    // forms.
    std::vector<VPolygon*> list;
    for (VDrawable* layer : form.Layers())
        for (VDrawable* p : static_cast<VLayer*>(layer)->Polygons())
            list.push_back(static_cast<VPolygon*>(p));
    return list;
}

/// Three forms (one drawn as its box), a light and a camera; some polygons remembered
/// highlighted or erased, one form and the light selected.
struct Scene {
    Scene() {
        forms = {GridForm(12, 80, -30, 10), GridForm(6, 40, 40, -30), GridForm(4, 30, 20, 40)};
        forms[2]->SetQuickDraw(true);
        for (VObject* f : forms)
            roots.AddTail(f);
        light.SetPosition({30, -40, 50});
        roots.AddTail(&light);
        camera.SetName("Cam1");
        camera.Eye().worldPosition = {-60, -250, 120};
        camera.Up().worldPosition = camera.Eye().worldPosition + CVector(0, 0, 50);
        // Must follow the eye and up positions, from which the basis is computed.
        camera.RecomputeBasis();
        roots.AddTail(&camera);
        std::vector<VPolygon*> first = PolygonsOf(*forms[0]);
        // The first form has 12 x 12 = 144 polygons, so this marks 21 of them: 0, 7, ... 140.
        for (size_t i = 0; i < first.size(); i += 7)
            first[i]->ResolveDrawMode(kDrawHighlight);
        // Takes 3, 32, 61, 90 and 119. Number 119 is also a multiple of 7, so it is resolved
        // twice, with erase last.
        for (size_t i = 3; i < first.size(); i += 29)
            first[i]->ResolveDrawMode(kDrawErase);
        roots.Select(forms[1], true);
        roots.Select(&light, true);
        PolygonsOf(*forms[1])[5]->SetSelected(true); // its markers at the polygon level
    }
    // The list is emptied before the forms are deleted, so it never holds dangling pointers. The
    // light and the camera are members and must not be deleted here.
    ~Scene() {
        roots.RemoveAll();
        for (VObject* f : forms)
            delete f;
    }
    std::vector<VObject*> forms;
    VLight light;
    VCamera camera;
    VObList roots;
};

struct Painting {
    std::unique_ptr<VRasterSurface> raster;
    size_t pieces = 1;
    int laidOver = 0;
};

/// The paint of a view in `pieces` pieces (one: PaintView itself).
Painting Paint(Scene& scene, const VViewTran& view, int level, size_t pieces) {
    Painting out;
    out.raster = std::make_unique<VRasterSurface>(view.GetClientRight(), view.GetClientBottom());
    VRasterSurface& raster = *out.raster;
    PrepareSurface(raster);
    const VPaintRequest request{view, 10.0, scene.roots, level, false};
    // Captures the raster by reference, which stays valid when `out` is returned because the
    // raster itself lives on the heap.
    auto fresh = [&] { return std::unique_ptr<VSurface>(raster.FreshSurface()); };
    if (pieces == 1) {
        PaintView(request, raster, fresh);
        return out;
    }
    RasterLayers layers(raster, pieces);
    VPaintInPieces paint(request, raster, fresh, &layers, pieces, ElementPainter(), 1);
    // The count the paint settled on, not the one asked for, so that a test can compare the two.
    out.pieces = paint.PieceCount();
    VPaintInPieces* paints[] = {&paint};
    DrawSideBySide(paints);
    out.laidOver = layers.laidOver;
    return out;
}

void SetUpKind(VViewTran& view, int kind, VCamera& camera) {
    SetUpView(view, kind, 200, 160, 120);
    // The view is given the scene's own camera, so the scene must outlive the view.
    if (kind == VViewTran::kCamera) view.SetCamera(&camera);
}

} // namespace

TEST(PaintInPieces, GivesThePictureOfOnePieceInEveryViewAndLevel) {
    Scene scene;
    for (int kind : {VViewTran::kTop, VViewTran::kFront, VViewTran::kRight, VViewTran::kCamera})
        for (int level : {0, 3}) {
            VViewTran view;
            SetUpKind(view, kind, scene.camera);
            // The reference picture, painted once per kind and level and compared with all four
            // splits.
            const Painting whole = Paint(scene, view, level, 1);
            for (size_t pieces : {2, 3, 5, 8}) {
                const Painting split = Paint(scene, view, level, pieces);
                EXPECT_TRUE(MatchesPicture(*split.raster, viewtest::Picture(*whole.raster)))
                    << "kind " << kind << " level " << level << " pieces " << pieces;
                EXPECT_EQ(split.pieces, pieces);
                // One piece goes without a layer, so 8 pieces lay 7 over. A lower count would mean
                // some piece was drawn again.
                EXPECT_EQ(split.laidOver, int(split.pieces) - 1) << "every layer laid over";
            }
        }
}

TEST(PaintInPieces, PiecesThatInvertAreDrawnAgainInOrder) {
    // Rubber-band polygons invert what is under them (including the lines of the piece
    // before), and an outline polygon after one keeps its inverting operation.
    Scene scene;
    std::vector<VPolygon*> polygons = PolygonsOf(*scene.forms[0]);
    // Polygons 60 and 61 become rubber-band, 62 and 63 outline, replacing modes the scene gave
    // some of them. Inverting depends on the pixels beneath, and a separate layer holds only
    // `kClear` there, not the picture.
    for (size_t i = 60; i < 64; ++i)
        polygons[i]->ResolveDrawMode(i < 62 ? kDrawRubber : kDrawOutline);
    VViewTran view;
    SetUpKind(view, VViewTran::kTop, scene.camera);
    const Painting whole = Paint(scene, view, 0, 1);
    const Painting split = Paint(scene, view, 0, 6);
    EXPECT_TRUE(MatchesPicture(*split.raster, viewtest::Picture(*whole.raster)));
    // Six pieces would lay 5 layers over if none had to be drawn again.
    EXPECT_LT(split.laidOver, 5) << "the pieces from the inverting one on are drawn again";
}

TEST(PieceSurface, TellsWhatItTookFromTheStateItStartedIn) {
    const VSurfaceState assumed; // a new surface's
    // Each of the two other states differs from `assumed` in one field, so a mismatch points to
    // that field. The brush is the same in all three, which is why reading it back matches every
    // one.
    VSurfaceState redPen = assumed;
    redPen.pen = {VPen::Style::Solid, 1, {255, 0, 0}};
    VSurfaceState inverting = assumed;
    inverting.rasterOp = VRasterOp::Invert;
    struct Case {
        const char* what;
        void (*draw)(VSurface&);
        // The first three say whether the piece would have drawn the same had it started in that
        // state; `inverted` says whether anything was drawn inverting. Setting the operation
        // without drawing in it does not count, as the first case shows.
        bool fromAssumed, fromRedPen, fromInverting, inverted;
    };
    const Case cases[] = {
        {"a line after its own pen and operation",
         [](VSurface& s) {
             s.SelectPen({VPen::Style::Solid, 1, {0, 0, 128}});
             s.SetRasterOp(VRasterOp::Invert);
             s.SetRasterOp(VRasterOp::Copy);
             s.MoveTo(0, 0);
             s.LineTo(5, 5);
         },
         true, true, false, false},
        {"a line in the pen it started with",
         [](VSurface& s) {
             s.MoveTo(0, 0);
             s.LineTo(5, 5);
         },
         true, false, false, false},
        {"a pen selected and given back",
         [](VSurface& s) {
             // The line uses the piece's own pen, but the pen given back comes from the starting
             // state, so a red start does not match. The operation is never set, so an inverting
             // start does not match either.
             const VPen previous = s.SelectPen({VPen::Style::Solid, 1, {0, 0, 128}});
             s.MoveTo(0, 0);
             s.LineTo(5, 5);
             s.SelectPen(previous);
         },
         true, false, false, false},
        {"a line from where the piece started", [](VSurface& s) { s.LineTo(5, 5); }, false, false,
         false, false},
        {"a rectangle inverting",
         [](VSurface& s) {
             // The operation is the piece's own, so an inverting start matches, while the outline
             // still takes the starting pen and a red one does not.
             s.SetRasterOp(VRasterOp::Invert);
             s.Rectangle(0, 0, 4, 4);
         },
         true, false, true, true},
        {"text, which takes no pen",
         [](VSurface& s) {
             s.SetRasterOp(VRasterOp::Invert);
             s.SetRasterOp(VRasterOp::Copy);
             s.TextOut(3, 3, "x");
         },
         true, true, false, false},
        {"the brush read back", [](VSurface& s) { (void)s.CurrentBrush(); }, true, true, true,
         false},
    };
    for (const Case& c : cases) {
        // A new target for each case, so no selection carries over from the one before.
        VRasterSurface target(8, 8);
        VPieceSurface piece(target, assumed);
        c.draw(piece);
        EXPECT_EQ(piece.DrewAsFrom(assumed), c.fromAssumed) << c.what;
        EXPECT_EQ(piece.DrewAsFrom(redPen), c.fromRedPen) << c.what;
        EXPECT_EQ(piece.DrewAsFrom(inverting), c.fromInverting) << c.what;
        EXPECT_EQ(piece.Inverted(), c.inverted) << c.what;
    }
    // What a piece leaves: its own selections over what it found.
    VRasterSurface target(8, 8);
    VPieceSurface piece(target, assumed);
    piece.SelectBrush(stock::kBlackBrush);
    piece.SelectPen(assumed.pen);
    // The piece never set an operation, so Invert comes from the state passed in, not from the one
    // assumed at construction; the brush is its own selection.
    const VSurfaceState end = piece.EndStateFrom(inverting);
    EXPECT_EQ(end.brush, stock::kBlackBrush);
    EXPECT_EQ(end.rasterOp, VRasterOp::Invert);
    EXPECT_EQ(StateOf(target).brush, stock::kBlackBrush) << "the target draws in it";
}
