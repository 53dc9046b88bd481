// The primitive builders: point and polygon counts, names, windings and placement.
#include "edit/Primitives.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// Builds each kind of mesh into a new VObject and reads the result back from two places: the
// returned layer, for names, polygons and windings, and the form's point list, for counts and
// positions. The helpers stack up: PolygonsOf and LocalRing copy the drawable lists into typed
// vectors, RenderNormal and Centroid work on such a ring, and ExpectOutwardWinding compares the
// two for each polygon of a layer. The later tests cover the limits, where a builder returns null
// and must leave the form unchanged. The casts are unchecked, so they rely on a layer listing only
// polygons and a polygon listing only points.
std::vector<VPolygon*> PolygonsOf(VLayer& layer) {
    std::vector<VPolygon*> out;
    for (VDrawable* d : layer.Polygons())
        out.push_back(static_cast<VPolygon*>(d));
    return out;
}

// Keeps the polygon's own order, because the tests index into the ring and the winding depends on
// it. The positions are local, so the form's placement doesn't enter into them.
std::vector<CVector> LocalRing(VPolygon* polygon) {
    std::vector<CVector> out;
    for (VDrawable* d : polygon->Points())
        out.push_back(static_cast<VPoint*>(d)->localPosition);
    return out;
}

/// The renderer's normal: the second edge crossed with the first, normalised.
CVector RenderNormal(VPolygon* polygon) {
    // Needs three points at least, and the first three must not lie on one line, or the cross
    // product is zero and has no direction. For the disk ring (0,1,0), (1,0,0), (0,-1,0) the edges
    // are (-1,-1,0) and (1,-1,0). Their cross product is (0,0,2), which normalises to +z.
    std::vector<CVector> p = LocalRing(polygon);
    CVector n = CVector::Cross(p[2] - p[1], p[1] - p[0]);
    n.Normalize();
    return n;
}

// The plain mean of the corners, not weighted by area. An empty ring would divide by zero.
CVector Centroid(VPolygon* polygon) {
    CVector c;
    std::vector<CVector> p = LocalRing(polygon);
    for (const CVector& v : p)
        c = c + v;
    return c * (1.0 / double(p.size()));
}

/// Every polygon is wound clockwise seen from outside: its normal points away from the
/// solid's axis (through centre, along z) — or along the given direction for flat shapes.
void ExpectOutwardWinding(VLayer& layer, CVector centre) {
    for (VPolygon* polygon : PolygonsOf(layer)) {
        // The centre has to lie off the polygon's plane: a flat mesh through it gives a dot
        // product of zero, which fails the strict comparison. A layer without polygons passes with
        // nothing checked.
        CVector out = Centroid(polygon) - centre;
        EXPECT_GT(CVector::Dot(RenderNormal(polygon), out), 0.0);
    }
}

// Coordinates that come from sines and cosines are rarely exact, hence the tolerance. Each axis is
// checked by itself, so a failure shows which one is off.
void ExpectNear(const CVector& a, const CVector& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(Primitives, SphereCountsBandsAndWinding) {
    VObject form;
    VLayer* layer =
        AddSphere(form, {.radius = 10, .horizontalDivisions = 4, .verticalDivisions = 3});
    // A refused definition gives null, so the test has to stop here before the layer is used.
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetName(), "Sphere Group");
    EXPECT_EQ(AddedLayerStatus(*layer), "Added Layer Sphere Group");
    // Two poles plus 4 columns on each of the 3 - 1 = 2 inner rings: 2 + 4 * 2 = 10.
    EXPECT_EQ(form.Points().GetCount(), 10u);
    std::vector<VPolygon*> polygons = PolygonsOf(*layer);
    // Four bands of three polygons each. It is an ASSERT because the checks below index up to 11.
    ASSERT_EQ(polygons.size(), 12u);
    // Per band: the north triangle, the quadrilateral, the south triangle.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(polygons[i]->Points().GetCount(), i % 3 == 1 ? 4u : 3u) << i;
    // The triangles start at their pole: polygon 0 at the north one, polygon 2, the last of the
    // first band, at the south one.
    ExpectNear(LocalRing(polygons[0])[0], {0, 0, 10});
    ExpectNear(LocalRing(polygons[2])[0], {0, 0, -10});
    // The last band closes on the first column's points.
    EXPECT_EQ(polygons[9]->Points().GetHead(), polygons[0]->Points().GetHead());
    // Compares pointers, not positions. Polygon 9 is the north triangle of the fourth band, and
    // its second point must be the very object that is polygon 0's third. A duplicate point at the
    // seam would have the right position and still fail.
    EXPECT_EQ(*std::next(polygons[9]->Points().begin()),
              *std::next(polygons[0]->Points().begin(), 2));
    ExpectOutwardWinding(*layer, {0, 0, 0});
    // Every point lies on the sphere.
    for (VDrawable* d : form.Points())
        EXPECT_NEAR(CVector::Length(static_cast<VPoint*>(d)->localPosition), 10.0, 1e-9);
    VObject big;
    AddSphere(big, {.radius = 5, .horizontalDivisions = 24, .verticalDivisions = 16});
    // The same formula at a larger size: 24 columns on 16 - 1 = 15 rings plus the two poles, 362
    // points.
    EXPECT_EQ(big.Points().GetCount(), 2u + 24u * 15u);
    ExpectOutwardWinding(*static_cast<VLayer*>(big.Layers().GetHead()), {0, 0, 0});
}

TEST(Primitives, CylinderWithBothEndsClosed) {
    VObject form;
    VLayer* layer =
        AddCylinder(form, {.topRadius = 1, .bottomRadius = 2, .height = 3, .divisions = 4});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetName(), "Cylinder Group");
    // Two rings of 4 points for the sides, and 4 more for each closed end: 8 + 8 = 16.
    EXPECT_EQ(form.Points().GetCount(), 16u);
    std::vector<VPolygon*> polygons = PolygonsOf(*layer);
    ASSERT_EQ(polygons.size(), 6u);
    // Bottom first, then top, then the four sides.
    std::vector<CVector> bottom = LocalRing(polygons[0]), top = LocalRing(polygons[1]);
    ASSERT_EQ(bottom.size(), 4u);
    ASSERT_EQ(top.size(), 4u);
    // The bottom has radius 2, lies at z = 0 and runs from +x towards +y. The top runs the other
    // way round, which is what makes the two ends face in opposite directions.
    ExpectNear(bottom[0], {2, 0, 0});
    ExpectNear(bottom[1], {0, 2, 0});
    // The top starts at the duplicate of T0 and runs T3, T2, T1.
    ExpectNear(top[0], {1, 0, 3});
    ExpectNear(top[1], {0, -1, 3});
    ExpectNear(top[2], {-1, 0, 3});
    ExpectNear(top[3], {0, 1, 3});
    // The ends use points of their own.
    for (VDrawable* d : polygons[0]->Points())
        for (size_t s = 2; s < 6; ++s)
            EXPECT_FALSE(polygons[s]->Contains(static_cast<VPoint*>(d)));
    EXPECT_LT(RenderNormal(polygons[0]).z, -0.99);
    EXPECT_GT(RenderNormal(polygons[1]).z, 0.99);
    for (size_t s = 2; s < 6; ++s) {
        CVector out = Centroid(polygons[s]);
        // Only the direction away from the z axis matters. The wall slopes, so its normal and its
        // centroid both have a z part that says nothing about inside or outside.
        out.z = 0;
        EXPECT_GT(CVector::Dot(RenderNormal(polygons[s]), out), 0.0);
    }
    VObject open;
    // Without ends there are no duplicate points: two rings of 5 and five sides.
    AddCylinder(open, {.divisions = 5, .closeTop = false, .closeBottom = false});
    EXPECT_EQ(open.Points().GetCount(), 10u);
    EXPECT_EQ(static_cast<VLayer*>(open.Layers().GetHead())->Polygons().GetCount(), 5u);
}

TEST(Primitives, ConeWithClosedBottom) {
    VObject form;
    VLayer* layer = AddCone(form, {.radius = 1, .height = 2, .divisions = 3});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetName(), "Cone Group");
    // Three ring points, the tip, and three more for the closed bottom.
    EXPECT_EQ(form.Points().GetCount(), 7u);
    std::vector<VPolygon*> polygons = PolygonsOf(*layer);
    ASSERT_EQ(polygons.size(), 4u);
    EXPECT_EQ(polygons[0]->Points().GetCount(), 3u); // the bottom
    EXPECT_LT(RenderNormal(polygons[0]).z, -0.99);
    for (size_t s = 1; s < 4; ++s) {
        CVector out = Centroid(polygons[s]);
        out.z = 0;
        EXPECT_GT(CVector::Dot(RenderNormal(polygons[s]), out), 0.0);
        // Each side begins at the tip, at the full height of 2.
        ExpectNear(LocalRing(polygons[s])[0], {0, 0, 2});
    }
}

TEST(Primitives, DiskOutlineAndCentrePoint) {
    VObject form;
    VLayer* layer = AddDisk(form, {.radius = 1, .divisions = 4});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetName(), "Disk Group");
    std::vector<VPolygon*> polygons = PolygonsOf(*layer);
    ASSERT_EQ(polygons.size(), 1u);
    std::vector<CVector> ring = LocalRing(polygons[0]);
    ASSERT_EQ(ring.size(), 4u);
    // The outline starts at +y and goes on to +x, clockwise seen from +z, so the face points up.
    ExpectNear(ring[0], {0, 1, 0});
    ExpectNear(ring[1], {1, 0, 0});
    ExpectNear(ring[2], {0, -1, 0});
    ExpectNear(ring[3], {-1, 0, 0});
    EXPECT_GT(RenderNormal(polygons[0]).z, 0.99);

    VObject fan;
    // A centre point turns the single outline into a fan of triangles, and the layer is then named
    // as a cone.
    VLayer* cone = AddDisk(fan, {.radius = 1, .divisions = 6, .makeCenterPoint = true});
    ASSERT_TRUE(cone);
    EXPECT_EQ(cone->GetName(), "Cone Group");
    EXPECT_EQ(AddedLayerStatus(*cone), "Added Layer Cone Group");
    EXPECT_EQ(cone->Polygons().GetCount(), 6u);
    // Six on the rim and one in the middle. There is no second ring, as there would be for a cone
    // with a closed bottom.
    EXPECT_EQ(fan.Points().GetCount(), 7u);
}

TEST(Primitives, PlaneGridAndItsFirstQuadrilateral) {
    VObject form;
    VLayer* layer =
        AddPlane(form, {.width = 4, .height = 2, .horizontalDivisions = 1, .verticalDivisions = 1});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetName(), "Plane Group");
    EXPECT_EQ(form.Points().GetCount(), 4u);
    std::vector<VPolygon*> polygons = PolygonsOf(*layer);
    ASSERT_EQ(polygons.size(), 1u);
    std::vector<CVector> ring = LocalRing(polygons[0]);
    // The plane is centred on the origin, so width 4 and height 2 reach to 2 and 1. The ring
    // starts at the +x, +y corner and goes down first.
    ExpectNear(ring[0], {2, 1, 0});
    ExpectNear(ring[1], {2, -1, 0});
    ExpectNear(ring[2], {-2, -1, 0});
    ExpectNear(ring[3], {-2, 1, 0});
    EXPECT_GT(RenderNormal(polygons[0]).z, 0.99);
    VObject grid;
    AddPlane(grid, {.horizontalDivisions = 3, .verticalDivisions = 5});
    // One more point than divisions each way: (3 + 1) * (5 + 1) = 24 points around 3 * 5 = 15
    // cells.
    EXPECT_EQ(grid.Points().GetCount(), 24u);
    EXPECT_EQ(static_cast<VLayer*>(grid.Layers().GetHead())->Polygons().GetCount(), 15u);
}

TEST(Primitives, BoxIsClosedWithSharedEdgesAndOutwardQuadrilaterals) {
    for (int n : {1, 3}) {
        VObject form;
        VLayer* layer = AddBox(form, {.width = 20, .depth = 10, .height = 6, .divisions = n});
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetName(), "Box Group");
        // Each face has n * n cells, and sharing points along edges and corners leaves two points
        // more than polygons: 8 and 6 for n = 1, 56 and 54 for n = 3.
        EXPECT_EQ(form.Points().GetCount(), size_t(6 * n * n + 2));
        EXPECT_EQ(layer->Polygons().GetCount(), size_t(6 * n * n));
        ExpectOutwardWinding(*layer, {0, 0, 0});
        // Closed: every edge is used by exactly two quadrilaterals, once in each direction.
        std::map<std::pair<const VDrawable*, const VDrawable*>, int> edges;
        for (VPolygon* polygon : PolygonsOf(*layer)) {
            EXPECT_EQ(polygon->Points().GetCount(), 4u);
            EXPECT_TRUE(polygon->IsPlanar());
            std::vector<VDrawable*> ring(polygon->Points().begin(), polygon->Points().end());
            // The key is the pair in walking order, so the two directions of an edge count
            // separately. The modulo adds the closing edge from the last point to the first.
            for (size_t i = 0; i < ring.size(); ++i)
                ++edges[{ring[i], ring[(i + 1) % ring.size()]}];
        }
        for (const auto& [edge, count] : edges) {
            // A count of 2 would mean two neighbours wound in opposite senses, and a missing
            // reverse edge would mean a hole.
            EXPECT_EQ(count, 1);
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
        }
    }
    VObject form;
    AddBox(form, {});
    // Both start far outside the expected coordinates, so the first point replaces them.
    double maxX = -1e9, minZ = 1e9;
    for (VDrawable* d : form.Points()) {
        maxX = std::max(maxX, static_cast<VPoint*>(d)->localPosition.x);
        minZ = std::min(minZ, static_cast<VPoint*>(d)->localPosition.z);
    }
    // The default box reaches exactly 25 to the right and 25 down from the origin.
    EXPECT_EQ(maxX, 25.0);
    EXPECT_EQ(minZ, -25.0);
}

TEST(Primitives, SizesAreEstimatedAndHugeMeshesRefusedBeforeBuilding) {
    EXPECT_EQ(
        EstimateSize(VSphereDefinition{.horizontalDivisions = 4, .verticalDivisions = 3}).points,
        10u);
    EXPECT_EQ(EstimateSize(VCylinderDefinition{.divisions = 4}).points, 16u);
    // The total is 7 points, 4 polygons and 1 layer.
    EXPECT_EQ(EstimateSize(VConeDefinition{.divisions = 3}).Total(), 12u); // with its layer
    EXPECT_EQ(EstimateSize(VPlaneDefinition{.horizontalDivisions = 1000, .verticalDivisions = 1000})
                  .polygons,
              1000000u);
    // What a form file can hold decides: a 100 x 100 plane fits, 1000 x 1000 does not.
    EXPECT_FALSE(TooLargeMessage(
        EstimateSize(VPlaneDefinition{.horizontalDivisions = 100, .verticalDivisions = 100})));
    EXPECT_TRUE(TooLargeMessage(
        EstimateSize(VPlaneDefinition{.horizontalDivisions = 1000, .verticalDivisions = 1000})));
    VSphereDefinition huge{.horizontalDivisions = 30000, .verticalDivisions = 30000};
    // The next line dereferences the message, so it must exist.
    ASSERT_TRUE(TooLargeMessage(EstimateSize(huge)));
    // 30000 columns on 29999 rings plus two poles make 899970002.
    EXPECT_NE(TooLargeMessage(EstimateSize(huge))->find("899970002 points"), std::string::npos);
    VObject form;
    EXPECT_EQ(AddSphere(form, huge), nullptr);
    EXPECT_EQ(form.Layers().GetCount(), 0u);
    // A mesh that fits alone is refused when the form already holds too much.
    const VPlaneDefinition plane{.horizontalDivisions = 100, .verticalDivisions = 100};
    // 101 * 101 points, 10000 polygons and a layer are 20202 entries. The 60 x 60 plane adds 3721
    // + 3600 + 1 = 7322, which still fits, but a second 100 x 100 plane does not.
    ASSERT_NE(AddPlane(form, plane), nullptr);
    EXPECT_NE(AddPlane(form, {.horizontalDivisions = 60, .verticalDivisions = 60}), nullptr);
    const size_t full = form.EntryCount();
    EXPECT_NE(TooLargeMessage(EstimateSize(plane), full)->find("holds " + std::to_string(full)),
              std::string::npos);
    EXPECT_EQ(AddPlane(form, plane), nullptr);
    // An unchanged count shows that the refusal came before any point or polygon was added.
    EXPECT_EQ(form.EntryCount(), full);
    EXPECT_LE(full, kFormEntryLimit);
}

TEST(Primitives, RefusedDefinitionsAddNothing) {
    VObject form;
    // Each call has one value that is refused, and the fields it doesn't name keep their defaults.
    // All six use the same form, so the two counts at the end catch a leftover from any of them.
    EXPECT_EQ(AddBox(form, {.divisions = 0}), nullptr);
    EXPECT_EQ(AddSphere(form, {.horizontalDivisions = 2}), nullptr);
    EXPECT_EQ(AddCylinder(form, {.height = 0.05}), nullptr);
    EXPECT_EQ(AddCone(form, {.divisions = 30001}), nullptr);
    EXPECT_EQ(AddDisk(form, {.radius = 0}), nullptr);
    EXPECT_EQ(AddPlane(form, {.horizontalDivisions = 1001}), nullptr);
    EXPECT_EQ(form.Points().GetCount(), 0u);
    EXPECT_EQ(form.Layers().GetCount(), 0u);
}

TEST(Primitives, MeshesFollowTheFormsPlacement) {
    VObject form;
    // The placement is set before the mesh is built, because the points must get their world
    // positions from it while they are added.
    form.Axis().SetPosition({100, 0, 0});
    form.Axis().SetRotation({0, 0, 90});
    VLayer* layer = AddDisk(form, {.radius = 1, .divisions = 4});
    ASSERT_TRUE(layer);
    // Local (1, 0, 0) turned 90 degrees about z and moved: world (100, 1, 0).
    auto* second = static_cast<VPoint*>(*std::next(PolygonsOf(*layer)[0]->Points().begin()));
    ExpectNear(second->localPosition, {1, 0, 0});
    ExpectNear(second->worldPosition, {100, 1, 0});
    // After the build the form's box is not valid, so it can't be read as if it enclosed the new
    // points.
    EXPECT_FALSE(form.Box().IsValid());
    ExpectNear(layer->GetPosition(), {100, 0, 0});
}

} // namespace
