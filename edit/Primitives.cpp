// Construction of the primitive meshes, point by point and polygon by polygon.
#include "edit/Primitives.h"

#include "model/Axis.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Turns a primitive's dimensions and division counts into points and polygons in a new layer of a
// form. Each Add function checks the ranges, then compares EstimateSize plus the form's present
// entries with the limit; only then may a MeshBuilder be made, because its constructor already
// attaches the layer. The sphere, cylinder, cone and plane keep the previous step's points so that
// neighbouring polygons share them, while the box looks shared points up in a map. EstimateSize
// repeats each builder's counts as formulas, so the two have to change together.
constexpr double kTwoPi = 6.28318530718;
constexpr double kPi = 3.14159265359;
constexpr double kRadiansToDegrees = 57.29577951307855;

// Both ends count as inside. A NaN fails the comparisons, so a definition with a NaN dimension is
// not valid.
bool InRange(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

/// Adds points and polygons to one new layer of a form.
class MeshBuilder {
public:
    // Attaches the layer to the form at once, so a function that may return null has to decide
    // that before constructing a builder.
    MeshBuilder(VObject& form, const char* layerName) : form(form) {
        layer = new VLayer();
        form.AddLayer(layer);
        layer->ComposeWithParent(form.Axis());
        layer->SetName(layerName);
    }

    /// A new point at a local position, its world position through the form's frame.
    VPoint* Point(double x, double y, double z) {
        auto* p = new VPoint(CVector(x, y, z));
        form.AddPoint(p);
        form.Axis().UpdateWorldPosition(*p);
        form.Box().SetValid(false);
        return p;
    }
    // Makes a second point at the same place, so that a cap polygon shares no vertices with the
    // sides.
    VPoint* Duplicate(const VPoint* p) {
        return Point(p->localPosition.x, p->localPosition.y, p->localPosition.z);
    }
    /// A new polygon appended to the layer; its vertices follow.
    VPolygon* Polygon() {
        auto* polygon = new VPolygon();
        layer->AddPolygon(polygon);
        return polygon;
    }
    VPolygon* Polygon(std::initializer_list<VPoint*> vertices) {
        VPolygon* polygon = Polygon();
        for (VPoint* v : vertices)
            polygon->AddPoint(v);
        return polygon;
    }

    VLayer* layer;

private:
    VObject& form;
};

// Joins each point of the base ring to its predecessor and the apex. With h = 0 the apex lies in
// the ring's plane, which gives AddDisk its disk with a centre point.
VLayer* BuildCone(VObject& form, double r, double h, int n, bool closeBottom) {
    MeshBuilder b(form, "Cone Group");
    VPoint* apex = b.Point(0, 0, h);
    VPolygon* bottom = closeBottom ? b.Polygon() : nullptr;
    const double step = kTwoPi / n;
    double theta = 0.0;
    VPoint* first = nullptr;
    VPoint* previous = nullptr;
    // The integer k ends the loop, so rounding gathered in theta cannot add or drop a point.
    for (int k = 0; k < n; ++k, theta += step) {
        VPoint* p = b.Point(r * std::cos(theta), r * std::sin(theta), 0.0);
        // The ring runs counter-clockwise seen from above, so p has to come before previous for
        // the side to be clockwise from outside.
        if (k > 0) b.Polygon({apex, p, previous});
        if (bottom) bottom->AddPoint(b.Duplicate(p));
        if (k == 0) first = p;
        previous = p;
    }
    // Closes the ring on its first point instead of making another at a full turn. For n = 3 the
    // loop makes two triangles and this is the third.
    b.Polygon({apex, first, previous});
    return b.layer;
}

} // namespace

bool VBoxDefinition::IsValid() const {
    return InRange(width, 0.001, 30000) && InRange(depth, 0.001, 30000) &&
           InRange(height, 0.001, 30000) && divisions >= 1 && divisions <= 1000;
}

VMeshSize EstimateSize(const VSphereDefinition& d) {
    uint64_t h = uint64_t(std::max(d.horizontalDivisions, 0));
    // The floor of 1 keeps v - 1 from wrapping round in unsigned arithmetic. With 12 by 12
    // divisions the result is 2 + 12 * 11 = 134 points and 144 polygons.
    uint64_t v = uint64_t(std::max(d.verticalDivisions, 1));
    return {2 + h * (v - 1), h * v};
}
VMeshSize EstimateSize(const VCylinderDefinition& d) {
    uint64_t n = uint64_t(std::max(d.divisions, 0));
    return {2 * n + (d.closeTop ? n : 0) + (d.closeBottom ? n : 0),
            n + (d.closeTop ? 1 : 0) + (d.closeBottom ? 1 : 0)};
}
VMeshSize EstimateSize(const VConeDefinition& d) {
    uint64_t n = uint64_t(std::max(d.divisions, 0));
    return {1 + n + (d.closeBottom ? n : 0), n + (d.closeBottom ? 1 : 0)};
}
VMeshSize EstimateSize(const VDiskDefinition& d) {
    uint64_t n = uint64_t(std::max(d.divisions, 0));
    return d.makeCenterPoint ? VMeshSize{1 + n, n} : VMeshSize{n, 1};
}
VMeshSize EstimateSize(const VPlaneDefinition& d) {
    uint64_t nx = uint64_t(std::max(d.horizontalDivisions, 0));
    uint64_t ny = uint64_t(std::max(d.verticalDivisions, 0));
    return {(nx + 1) * (ny + 1), nx * ny};
}
VMeshSize EstimateSize(const VBoxDefinition& d) {
    uint64_t n = uint64_t(std::max(d.divisions, 0));
    // The surface of the lattice has (n + 1)^3 - (n - 1)^3 = 6 n^2 + 2 points: 8 for n = 1, 26 for
    // n = 2.
    return {6 * n * n + 2, 6 * n * n};
}

std::optional<std::string> TooLargeMessage(const VMeshSize& size, uint64_t formEntries) {
    // A total equal to the limit still fits. The layer counts too: a default plane needs 121 + 100
    // + 1 = 222 entries.
    if (formEntries + size.Total() <= kFormEntryLimit) return std::nullopt;
    std::string message = "This would add " + std::to_string(size.points) + " points and " +
                          std::to_string(size.polygons) + " polygons";
    if (formEntries > 0)
        message += " to a form that holds " + std::to_string(formEntries) + " already";
    return message + ", more than the " + std::to_string(kFormEntryLimit) +
           " points, polygons and layers one form file can hold. Please choose fewer divisions.";
}

bool VSphereDefinition::IsValid() const {
    return InRange(radius, 0.1, 30000) && horizontalDivisions >= 3 &&
           horizontalDivisions <= 30000 && verticalDivisions >= 3 && verticalDivisions <= 30000;
}
bool VCylinderDefinition::IsValid() const {
    return InRange(topRadius, 0.1, 30000) && InRange(bottomRadius, 0.1, 30000) &&
           InRange(height, 0.1, 30000) && divisions >= 3 && divisions <= 30000;
}
bool VConeDefinition::IsValid() const {
    return InRange(radius, 0.1, 30000) && InRange(height, 0.1, 30000) && divisions >= 3 &&
           divisions <= 30000;
}
bool VDiskDefinition::IsValid() const {
    return InRange(radius, 0.1, 30000) && divisions >= 3 && divisions <= 30000;
}
bool VPlaneDefinition::IsValid() const {
    return InRange(width, 0.001, 30000) && InRange(height, 0.001, 30000) &&
           horizontalDivisions >= 1 && horizontalDivisions <= 1000 && verticalDivisions >= 1 &&
           verticalDivisions <= 1000;
}

VLayer* AddSphere(VObject& form, const VSphereDefinition& d) {
    if (!d.IsValid() || TooLargeMessage(EstimateSize(d), form.EntryCount())) return nullptr;
    const int H = d.horizontalDivisions, V = d.verticalDivisions;
    const double r = d.radius;
    MeshBuilder b(form, "Sphere Group");
    VPoint* north = b.Point(0, 0, r);
    VPoint* south = b.Point(0, 0, -r);
    const double latitudeStep = kPi / V, longitudeStep = kTwoPi / H;
    // Column i's points, ring 1 .. V - 1 (index 0 unused); the last column is the first.
    const size_t rings = size_t(V);
    std::vector<VPoint*> firstColumn(rings), previous(rings), current(rings);
    VAxis turn;
    // The pass i == H makes no points: it takes the first column again, so the last strip of
    // polygons closes the seam without duplicates.
    for (int i = 0; i <= H; ++i) {
        for (int j = 1; j <= V - 1; ++j) {
            if (i < H) {
                // Ring j is pitched j * 180 / V - 90 degrees: with V = 12, ring 1 is at -75 and
                // ring 11 at 75.
                turn.SetRotation(CVector(0.0, (j * latitudeStep) * kRadiansToDegrees - 90.0,
                                         (i * longitudeStep) * kRadiansToDegrees));
                CVector p = turn.ToWorld(CVector(r, 0, 0));
                current[size_t(j)] = b.Point(p.x, p.y, p.z);
            } else {
                current[size_t(j)] = firstColumn[size_t(j)];
            }
            if (i == 0) continue;
            if (j == 1) b.Polygon({north, current[1], previous[1]});
            if (j >= 2)
                b.Polygon({previous[size_t(j - 1)], current[size_t(j - 1)], current[size_t(j)],
                           previous[size_t(j)]});
            // Each strip has a triangle at either pole and V - 2 quadrilaterals between, V
            // polygons in all, as EstimateSize counts them.
            if (j == V - 1) b.Polygon({south, previous[size_t(j)], current[size_t(j)]});
        }
        // Has to precede the swap, which hands this column to previous. The stale points left in
        // current are overwritten by the next pass.
        if (i == 0) firstColumn = current;
        std::swap(previous, current);
    }
    return b.layer;
}

VLayer* AddCylinder(VObject& form, const VCylinderDefinition& d) {
    if (!d.IsValid() || TooLargeMessage(EstimateSize(d), form.EntryCount())) return nullptr;
    MeshBuilder b(form, "Cylinder Group");
    VPolygon* bottom = d.closeBottom ? b.Polygon() : nullptr;
    VPolygon* top = d.closeTop ? b.Polygon() : nullptr;
    std::vector<VPoint*> topRing; // the top's vertices, front first
    const int n = d.divisions;
    const double step = kTwoPi / n;
    double theta = 0.0;
    VPoint *b0 = nullptr, *t0 = nullptr, *bPrev = nullptr, *tPrev = nullptr;
    for (int k = 0; k < n; ++k, theta += step) {
        double c = std::cos(theta), s = std::sin(theta);
        VPoint* bk = b.Point(d.bottomRadius * c, d.bottomRadius * s, 0.0);
        VPoint* tk = b.Point(d.topRadius * c, d.topRadius * s, d.height);
        if (k > 0) b.Polygon({tPrev, tk, bk, bPrev});
        if (bottom) bottom->AddPoint(b.Duplicate(bk));
        // Inserting at the front reverses the ring, because the top must wind opposite to the
        // bottom to be clockwise from outside. For n = 4 the loop leaves T3, T2, T1, T0, and the
        // move below makes that T0, T3, T2, T1.
        if (top) topRing.insert(topRing.begin(), b.Duplicate(tk));
        if (k == 0) {
            b0 = bk;
            t0 = tk;
        }
        bPrev = bk;
        tPrev = tk;
    }
    b.Polygon({tPrev, t0, b0, bPrev});
    if (top) {
        // The duplicate of T0 went in first and so is last: it moves to the front.
        topRing.insert(topRing.begin(), topRing.back());
        topRing.pop_back();
        for (VPoint* p : topRing)
            top->AddPoint(p);
    }
    return b.layer;
}

VLayer* AddCone(VObject& form, const VConeDefinition& d) {
    if (!d.IsValid() || TooLargeMessage(EstimateSize(d), form.EntryCount())) return nullptr;
    return BuildCone(form, d.radius, d.height, d.divisions, d.closeBottom);
}

VLayer* AddDisk(VObject& form, const VDiskDefinition& d) {
    if (!d.IsValid() || TooLargeMessage(EstimateSize(d), form.EntryCount())) return nullptr;
    // No bottom is asked for, since at height zero it would lie in the plane of the fan. The layer
    // is named "Cone Group" in this case.
    if (d.makeCenterPoint) return BuildCone(form, d.radius, 0.0, d.divisions, false);
    MeshBuilder b(form, "Disk Group");
    VPolygon* polygon = b.Polygon();
    const double step = kTwoPi / d.divisions;
    double theta = 0.0;
    // Sine for x and cosine for y start the ring at +y and run it clockwise seen from +z, so the
    // points can be added in the order they are made.
    for (int k = 0; k < d.divisions; ++k, theta += step)
        polygon->AddPoint(b.Point(d.radius * std::sin(theta), d.radius * std::cos(theta), 0.0));
    return b.layer;
}

VLayer* AddPlane(VObject& form, const VPlaneDefinition& d) {
    if (!d.IsValid() || TooLargeMessage(EstimateSize(d), form.EntryCount())) return nullptr;
    MeshBuilder b(form, "Plane Group");
    const int nx = d.horizontalDivisions, ny = d.verticalDivisions;
    const double dx = d.width / nx, dy = d.height / ny;
    const size_t rows = size_t(ny) + 1;
    std::vector<VPoint*> previous(rows), current(rows);
    double x = -d.width / 2;
    for (int i = 0; i <= nx; ++i, x += dx) {
        double y = -d.height / 2;
        for (int j = 0; j <= ny; ++j, y += dy) {
            current[size_t(j)] = b.Point(x, y, 0.0);
            // The first column and the first row have no neighbour to join yet, so nx + 1 columns
            // of ny + 1 points give nx ny quadrilaterals.
            if (i >= 1 && j >= 1)
                b.Polygon({current[size_t(j)], current[size_t(j - 1)], previous[size_t(j - 1)],
                           previous[size_t(j)]});
        }
        std::swap(previous, current);
    }
    return b.layer;
}

VLayer* AddBox(VObject& form, const VBoxDefinition& d) {
    if (!d.IsValid() || TooLargeMessage(EstimateSize(d), form.EntryCount())) return nullptr;
    MeshBuilder b(form, "Box Group");
    const int n = d.divisions;
    const double size[3] = {d.width, d.depth, d.height};
    // Lattice points (i, j, k) in 0..n on the surface, made once and shared by the faces.
    std::unordered_map<uint64_t, VPoint*> lattice;
    auto at = [&](const int c[3]) {
        // Reads c as three digits in base n + 1. Each lies in 0..n, so different points get
        // different keys: for n = 1, (1, 0, 1) gives (1 * 2 + 0) * 2 + 1 = 5.
        const uint64_t key =
            (uint64_t(c[0]) * uint64_t(n + 1) + uint64_t(c[1])) * uint64_t(n + 1) + uint64_t(c[2]);
        auto found = lattice.find(key);
        if (found != lattice.end()) return found->second;
        // The far side is taken as exactly size / 2, so it mirrors the near side without rounding.
        // For a size of 50 and n = 4, index 1 gives -25 + 12.5 = -12.5.
        double p[3];
        for (int a = 0; a < 3; ++a)
            p[a] = c[a] == n ? size[a] / 2 : -size[a] / 2 + size[a] * c[a] / n;
        VPoint* point = b.Point(p[0], p[1], p[2]);
        lattice.emplace(key, point);
        return point;
    };
    // Each face: the fixed axis and side, and the in-face axes u, v with u x v outward,
    // so that the quadrilaterals wind like the plane's (clockwise seen from outside).
    struct Face {
        int fixed, side, u, v;
    };
    const Face faces[6] = {{2, 1, 0, 1}, {2, 0, 1, 0}, {0, 1, 1, 2},
                           {0, 0, 2, 1}, {1, 1, 2, 0}, {1, 0, 0, 2}};
    for (const Face& f : faces) {
        int c[3];
        c[f.fixed] = f.side ? n : 0;
        // Sets the two in-face indices and leaves the fixed one alone. Each call finishes its
        // lookup before the next one overwrites c.
        auto corner = [&](int a, int bIndex) {
            c[f.u] = a;
            c[f.v] = bIndex;
            return at(c);
        };
        for (int a = 1; a <= n; ++a)
            for (int bIndex = 1; bIndex <= n; ++bIndex) {
                // The corners come in the plane's order, with a and bIndex for its i and j. For n
                // = 1 the six faces ask for 24 corners and share 8 points.
                VPoint* p0 = corner(a, bIndex);
                VPoint* p1 = corner(a, bIndex - 1);
                VPoint* p2 = corner(a - 1, bIndex - 1);
                VPoint* p3 = corner(a - 1, bIndex);
                b.Polygon({p0, p1, p2, p3});
            }
    }
    return b.layer;
}

std::string AddedLayerStatus(const VLayer& layer) {
    return "Added Layer " + layer.GetName();
}
