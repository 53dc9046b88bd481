// Plane, bounds and vertex-normal preparation of the tracer's scene copy.
#include "render/PreparedScene.h"

#include "render/FloatRounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// Fills the flat arrays that the ray caster reads, in one of two ways. Form by form, AddPolygon
// derives the plane, adds its normal to the sums at its vertices and passes the result to
// AddPreparedPolygon, which grows the arrays. Otherwise Allocate sizes the arrays once and callers
// fill slots by index; both ways store through SetPreparedPolygon. EndForm turns the sums into
// unit normals, so it has to follow the form's last AddPolygon.
VPolygonPlane PreparePolygonPlane(std::span<const VVec3> corners) {
    VPolygonPlane p;
    const VVec3& p1 = corners[0];
    VVec3 e1 = corners[1] - p1;
    VVec3 e2 = corners[2] - corners[1];
    p.normal = Normalized(Cross(e2, e1));
    p.planeD = Dot(p.normal, p1);
    int axis = 1;
    double largest = std::fabs(p.normal.x);
    // Strict comparisons let the earlier axis win a tie: a normal of (0, -0.8, 0.6) gives 2, while
    // a zero normal stays at 1.
    if (std::fabs(p.normal.y) > largest) {
        axis = 2;
        largest = std::fabs(p.normal.y);
    }
    if (std::fabs(p.normal.z) > largest) axis = 3;
    p.dominantAxis = int16_t(axis);
    const VProjectedBounds b =
        ProjectBounds(corners.size(), axis, [&](size_t i) -> const VVec3& { return corners[i]; });
    p.minU = b.minU;
    p.maxU = b.maxU;
    p.minV = b.minV;
    p.maxV = b.maxV;
    return p;
}

void VPreparedScene::BeginForm() {
    formFirstVertex = uint32_t(positions.size());
}

uint32_t VPreparedScene::AddVertex(const VVec3& worldPosition) {
    // The largest index handed out is 4294967294, so the count still fits in 32 bits.
    if (positions.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("too many vertices");
    positions.push_back(worldPosition);
    vertexNormals.push_back(VVec3());
    return uint32_t(positions.size() - 1);
}

bool VPreparedScene::AddPolygon(std::span<const uint32_t> vertices, uint32_t layer) {
    if (vertices.size() < 3) return false;
    cornerScratch.clear();
    for (uint32_t v : vertices)
        cornerScratch.push_back(positions.at(v));
    const VPolygonPlane plane = PreparePolygonPlane(cornerScratch);
    // Each normal is added at unit length, so a large polygon weighs no more than a small one in
    // the smooth normal.
    for (uint32_t v : vertices)
        vertexNormals[v] += plane.normal;
    return AddPreparedPolygon(vertices, layer, plane);
}

bool VPreparedScene::AddPreparedPolygon(std::span<const uint32_t> vertices, uint32_t layer,
                                        const VPolygonPlane& plane) {
    if (vertices.size() < 3) return false;
    // With 7 corners stored, a quad gets first corner 7 and the array grows to 11.
    const uint32_t first = AppendCornerRoom(vertices);
    polygons.emplace_back();
    SetPreparedPolygon(polygons.size() - 1, first, vertices, layer, plane);
    return true;
}

void VPreparedScene::Allocate(size_t vertices, size_t polygonCount, size_t corners) {
    if (cornerVertex.size() + corners >= std::numeric_limits<uint32_t>::max() ||
        polygons.size() + polygonCount >= std::numeric_limits<uint32_t>::max() ||
        positions.size() + vertices >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("too many polygon corners");
    positions.resize(positions.size() + vertices);
    vertexNormals.resize(positions.size());
    polygons.resize(polygons.size() + polygonCount);
    cornerVertex.resize(cornerVertex.size() + corners);
}

void VPreparedScene::SetPreparedPolygon(size_t index, uint32_t firstCorner,
                                        std::span<const uint32_t> vertices, uint32_t layer,
                                        const VPolygonPlane& plane) {
    VPreparedPolygon& p = polygons[index];
    p.plane = {plane.normal.x, plane.normal.y, plane.normal.z, plane.planeD};
    // Rounding to the nearest float could lift minU above the least corner, and WithinBounds would
    // then reject a point on that edge before the exact bounds are consulted.
    p.minU = RoundedDown(plane.minU);
    p.maxU = RoundedUp(plane.maxU);
    p.minV = RoundedDown(plane.minV);
    p.maxV = RoundedUp(plane.maxV);
    // DropAxis writes nothing for an axis outside 1 to 3, so a plane computed elsewhere falls back
    // to 1.
    p.dominantAxis = plane.dominantAxis >= 1 && plane.dominantAxis <= 3 ? plane.dominantAxis : 1;
    p.layer = layer;
    p.firstCorner = firstCorner;
    p.cornerCount = uint32_t(vertices.size());
    // Overwrites existing elements without growing the array, so the room must have been made
    // beforehand.
    std::copy(vertices.begin(), vertices.end(), cornerVertex.begin() + ptrdiff_t(firstCorner));
}

uint32_t VPreparedScene::AppendCornerRoom(std::span<const uint32_t> vertices) {
    if (cornerVertex.size() + vertices.size() >= std::numeric_limits<uint32_t>::max() ||
        polygons.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("too many polygon corners");
    // Checked before the resize, so a bad index leaves the corner array unchanged.
    for (uint32_t v : vertices)
        (void)positions.at(v); // every corner names a vertex
    const size_t first = cornerVertex.size();
    cornerVertex.resize(first + vertices.size());
    return uint32_t(first);
}

void VPreparedScene::EndForm() {
    // Starts at this form's first vertex, leaving the normals of earlier forms alone.
    for (size_t i = formFirstVertex; i < vertexNormals.size(); ++i)
        vertexNormals[i] = Normalized(vertexNormals[i]);
    formFirstVertex = uint32_t(positions.size());
}

size_t VPreparedScene::MemoryBytes() const {
    return positions.capacity() * sizeof(VVec3) + vertexNormals.capacity() * sizeof(VVec3) +
           polygons.capacity() * sizeof(VPreparedPolygon) +
           cornerVertex.capacity() * sizeof(uint32_t) + boxPoints.capacity() * sizeof(VVec3);
}
