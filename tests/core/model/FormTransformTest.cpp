// Form editing operations: transforms at every level, the fan split, added elements,
// a polygon's points selected, and values that must stay finite.
#include "ModelTestUtil.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/ViewTran.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
struct Form {
    VObject form;
    VLayer* layer = new VLayer;
    std::vector<VPoint*> p;

    Form() {
        form.AddLayer(layer);
        layer->ComposeWithParent(form.Axis());
    }
    VPoint* Point(double x, double y, double z) {
        p.push_back(new VPoint(CVector(x, y, z)));
        form.AddPoint(p.back());
        form.Axis().UpdateWorldPosition(*p.back());
        return p.back();
    }
    VPolygon* Polygon(std::initializer_list<int> corners) {
        auto* polygon = new VPolygon;
        for (int i : corners)
            polygon->AddPoint(p[size_t(i)]);
        layer->AddPolygon(polygon);
        return polygon;
    }
};

std::vector<VDrawable*> Ring(VPolygon* polygon) {
    return {polygon->Points().begin(), polygon->Points().end()};
}

struct TopView : VViewTran {
    TopView() {
        SetKind(kTop);
        SetClientRect(0, 0, 400, 400);
        SetViewWidth(200);
    }
};
} // namespace

TEST(FormTransform, MovingAQuadCornerOutOfItsPlaneSplitsItIntoAFan) {
    Form f;
    f.Point(0, 0, 0), f.Point(1, 0, 0), f.Point(1, 1, 0), f.Point(0, 1, 0);
    VPolygon* quad = f.Polygon({0, 1, 2, 3});
    VPolygon* other = f.Polygon({0, 1, 2}); // a triangle using the point stays as it is
    f.form.MoveAtDone(1, f.p[3], CVector(0, 1, 0.5));
    EXPECT_EQ(f.p[3]->localPosition, CVector(0, 1, 0.5));
    ASSERT_EQ(f.layer->Polygons().GetCount(), 3u);
    auto it = f.layer->Polygons().begin();
    EXPECT_EQ(*it++, quad);
    EXPECT_EQ(*it++, other);
    VPolygon* made = static_cast<VPolygon*>(*it);
    // [a, b, c] is new and appended, marked; [a, c, d] stays in the split polygon.
    EXPECT_EQ(Ring(made), (std::vector<VDrawable*>{f.p[0], f.p[1], f.p[2]}));
    EXPECT_TRUE(made->IsMarked());
    EXPECT_EQ(Ring(quad), (std::vector<VDrawable*>{f.p[0], f.p[2], f.p[3]}));
    EXPECT_EQ(Ring(other).size(), 3u);
}

TEST(FormTransform, FanSplitOfAFivePointPolygonAndPolygonsTooSmallToSplit) {
    Form f;
    f.Point(0, 0, 0), f.Point(2, 0, 0), f.Point(3, 1, 0), f.Point(1, 3, 0), f.Point(-1, 1, 0);
    VPolygon* five = f.Polygon({0, 1, 2, 3, 4});
    VPolygon* two = f.Polygon({3, 4}); // from a damaged file: never planar, left alone
    f.p[3]->worldPosition = CVector(1, 3, 1);
    EXPECT_EQ(f.form.SplitNonPlanarWith(f.p[3]), 1u);
    EXPECT_EQ(f.layer->Polygons().GetCount(), 4u);
    EXPECT_EQ(Ring(five), (std::vector<VDrawable*>{f.p[0], f.p[3], f.p[4]}));
    EXPECT_EQ(Ring(two).size(), 2u);
}

TEST(FormTransform, TransformsAtEachLevel) {
    Form f;
    f.Point(1, 2, 3);
    // Point level, Scale: the local position is replaced, the world follows.
    f.form.ScaleAt(1, f.p[0], CVector(1.5, 2, 3));
    EXPECT_EQ(f.p[0]->worldPosition, CVector(1.5, 2, 3));
    EXPECT_FALSE(f.form.Box().IsValid());
    // Point level, Move then Done: the local position follows the world one.
    f.form.MoveAt(1, f.p[0], CVector(5, 5, 5));
    EXPECT_EQ(f.p[0]->localPosition, CVector(1.5, 2, 3)) << "a light update moves only the world";
    f.form.MoveAtDone(1, f.p[0], CVector(5, 5, 5));
    EXPECT_EQ(f.p[0]->localPosition, CVector(5, 5, 5));
    // Root level: Done recomputes the points' world positions and the layers.
    f.form.MoveAtDone(0, nullptr, CVector(10, 0, 0));
    EXPECT_EQ(f.p[0]->worldPosition, CVector(15, 5, 5));
    EXPECT_EQ(f.layer->GetPosition(), CVector(10, 0, 0));
    f.form.ScaleAtDone(0, nullptr, CVector(2, 2, 2));
    EXPECT_EQ(f.p[0]->worldPosition, CVector(20, 10, 10));
    // Point level, Rotate: 90 degrees about Z turns the local position about the origin.
    f.form.RotateAtDone(1, f.p[0], CVector(0, 0, 90));
    EXPECT_NEAR(f.p[0]->localPosition.x, -5, 1e-9);
    EXPECT_NEAR(f.p[0]->localPosition.y, 5, 1e-9);
    // Layer level: the frame moves, no point does; Done derives the local placement.
    f.form.MoveAtDone(2, f.layer, CVector(12, 0, 0));
    EXPECT_NEAR(f.layer->GetLocalPosition().x, 1.0, 1e-12);
    // Polygon level: nothing moves.
    f.Point(0, 0, 0), f.Point(1, 0, 0);
    VPolygon* triangle = f.Polygon({0, 1, 2});
    CVector before = triangle->GetPosition();
    f.form.MoveAtDone(3, triangle, CVector(100, 100, 100));
    EXPECT_EQ(triangle->GetPosition(), before);
}

TEST(FormTransform, NonFiniteValuesAreIgnoredAndHugeOnesBounded) {
    Form f;
    f.Point(1, 1, 1);
    f.form.MoveAtDone(1, f.p[0], CVector(NAN, 0, 0));
    EXPECT_EQ(f.p[0]->localPosition, CVector(1, 1, 1));
    f.form.MoveAtDone(1, f.p[0], CVector(1e300, -INFINITY, 0));
    EXPECT_EQ(f.p[0]->localPosition, CVector(1, 1, 1));
    f.form.MoveAtDone(1, f.p[0], CVector(1e300, -1e300, 0));
    EXPECT_EQ(f.p[0]->localPosition, CVector(kCoordinateLimit, -kCoordinateLimit, 0));
    // A frame scale of zero would make the inverse infinite: refused.
    f.form.ScaleAtDone(0, nullptr, CVector(0, 1, 1));
    EXPECT_EQ(f.form.Axis().GetScale(), CVector(1, 1, 1));
    f.form.RecomputeBounds();
    EXPECT_TRUE(std::isfinite(f.form.Box().MaximumCorner().worldPosition.x));
}

TEST(FormTransform, AddElementAtEachLevel) {
    Form f;
    f.form.SetPosition(CVector(0, 0, 7));
    TopView top;
    // Point: moved onto the plane through the form's origin, appended and selected.
    VDrawable* point = f.form.AddElement(CVector(3, 4, 0), 1, nullptr, top);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetPosition(), CVector(3, 4, 7));
    EXPECT_EQ(static_cast<VPoint*>(point)->localPosition, CVector(3, 4, 0));
    EXPECT_TRUE(point->IsSelected());
    EXPECT_EQ(f.form.Points().GetHead(), point);
    // Layer: appended, placed at the position, its local placement derived.
    VDrawable* layer = f.form.AddElement(CVector(1, 1, 1), 2, nullptr, top);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetPosition(), CVector(1, 1, 1));
    EXPECT_EQ(static_cast<VLayer*>(layer)->GetLocalPosition(), CVector(1, 1, -6));
    EXPECT_EQ(f.form.Layers().GetCount(), 2u);
    // Polygon: a new polygon in the current layer; a click near a point reuses it.
    VDrawable* polygon = f.form.AddElement(CVector(3, 4, 0), 3, nullptr, top);
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(f.form.CurrentLayer()->Polygons().Contains(polygon));
    EXPECT_EQ(Ring(static_cast<VPolygon*>(polygon)), (std::vector<VDrawable*>{point}));
    EXPECT_EQ(f.form.AddElement(CVector(50, 0, 0), 3, static_cast<VPolygon*>(polygon), top),
              polygon);
    EXPECT_EQ(static_cast<VPolygon*>(polygon)->Points().GetCount(), 2u);
    EXPECT_EQ(f.form.Points().GetCount(), 2u);
    // A form without layers has nowhere to put a polygon.
    VObject empty;
    EXPECT_EQ(empty.AddElement(CVector(), 3, nullptr, top), nullptr);
}

TEST(FormTransform, SelectPolygonPointsOnlyAtThePolygonLevel) {
    Form f;
    f.Point(0, 0, 0), f.Point(1, 0, 0), f.Point(0, 1, 0), f.Point(5, 5, 5);
    VPolygon* triangle = f.Polygon({0, 1, 2});
    f.form.SelectPolygonPoints(2, triangle);
    EXPECT_EQ(f.form.Points().GetSelectedCount(), 0);
    f.form.SelectPolygonPoints(3, triangle);
    EXPECT_EQ(f.form.Points().GetSelectedCount(), 3);
    EXPECT_EQ(f.form.Points().GetTail(), f.p[3]);
    EXPECT_EQ(Ring(triangle), (std::vector<VDrawable*>{f.p[0], f.p[1], f.p[2]}));
}

TEST(FormTransform, PlacingACameraLooksAlongMinusX) {
    VCamera camera;
    camera.Place(CVector(0, 0, 0), 100);
    EXPECT_EQ(camera.W(), CVector(-1, 0, 0));
    EXPECT_EQ(camera.Look().worldPosition, CVector(-25, 0, 0));
}

// A commit of many points at once splits what one commit after the other would split, into
// the same polygons in the same order (the mode change commits so).
TEST(FormTransform, CommitsBracketedTogetherSplitAsOneByOne) {
    auto build = [](Form& f) {
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                f.Point(i, j, 0);
        auto* second = new VLayer;
        f.form.AddLayer(second);
        second->ComposeWithParent(f.form.Axis());
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const int a = i * 6 + j;
                f.Polygon({a, a + 6, a + 7, a + 1});
                if ((i + j) % 3 == 0) {
                    auto* five = new VPolygon;
                    for (int k : {a, a + 6, a + 7, a + 1})
                        five->AddPoint(f.p[size_t(k)]);
                    second->AddPolygon(five);
                }
            }
    };
    Form one, batch;
    build(one);
    build(batch);
    const std::vector<int> moved = {14, 3, 21, 15, 8, 27, 14};
    for (Form* f : {&one, &batch})
        for (size_t k = 0; k < moved.size(); ++k) {
            VPoint* point = f->p[size_t(moved[k])];
            f->form.MoveAtDrag(1, point,
                               point->GetPosition() + CVector(0, 0, 0.25 * double(k + 1)));
        }
    for (int i : moved)
        one.form.MoveAtDone(1, one.p[size_t(i)], one.p[size_t(i)]->GetPosition());
    batch.form.BeginCommits();
    for (int i : moved)
        batch.form.MoveAtDone(1, batch.p[size_t(i)], batch.p[size_t(i)]->GetPosition());
    EXPECT_EQ(batch.layer->Polygons().GetCount(), 25u) << "nothing split before the end";
    batch.form.EndCommits();
    EXPECT_GT(one.layer->Polygons().GetCount(), 25u);
    EXPECT_TRUE(one.form.BodyBytes() == batch.form.BodyBytes());
}
