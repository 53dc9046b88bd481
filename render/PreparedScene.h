// The tracer's copy of the scene: per-polygon plane data and vertices in flat arrays.
#pragma once

#include "framework/BulkAllocator.h"
#include "render/Vec3.h"

#include <cstdint>
#include <span>
#include <vector>

/// The plane data of one polygon as its preparation computes it, before it is stored.
struct VPolygonPlane {
    VVec3 normal;        // unit plane normal; zero for a degenerate polygon
    double planeD = 0.0; // normal . first vertex
    double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0; // projected bounds
    int16_t dominantAxis = 1;                              // 1 x, 2 y, 3 z
};

/// The plane of a polygon as the first test of a ray reads it: its normal (also the
/// shading's face normal) and normal . first vertex.
struct VPreparedPlane {
    double nx = 0.0, ny = 0.0, nz = 0.0, d = 0.0;
    VVec3 Normal() const { return VVec3(nx, ny, nz); }
};

/// Render data of one polygon in one cache line: the plane a ray tests first, then the
/// projected bounds and the corners for the fan test, so that a polygon whose plane
/// distance is in range costs no second read before its bounds are tested. The bounds are
/// floats rounded outwards: a point they reject lies outside the exact bounds too, and a
/// point they pass is tested against the exact bounds, recomputed from the corners (which
/// the fan test reads anyway). The corners' (u, v) are their vertices' coordinates without
/// the dominant axis.
struct alignas(64) VPreparedPolygon {
    VPreparedPlane plane;
    float minU = 0.0f, maxU = 0.0f, minV = 0.0f, maxV = 0.0f; // projected bounds, outwards
    uint32_t firstCorner = 0; // index of its first corner in the corner arrays
    uint32_t cornerCount = 0; // number of vertices, at least 3
    uint32_t layer = 0;       // index of its layer (material) in the scene's layer table
    int16_t dominantAxis = 1; // 1 x, 2 y, 3 z
};
static_assert(sizeof(VPreparedPolygon) == 64);

/// Projects a point by dropping the dominant axis: 1 gives (y, z), 2 (x, z), 3 (x, y).
/// Copies only, so a corner's (u, v) read from its vertex is exactly what was stored once.
inline void DropAxis(const VVec3& p, int axis, double& u, double& v) {
    switch (axis) {
    case 1:
        u = p.y;
        v = p.z;
        break;
    case 2:
        u = p.x;
        v = p.z;
        break;
    case 3:
        u = p.x;
        v = p.y;
        break;
    default:
        break;
    }
}

/// The least and greatest (u, v) of a polygon's corners without the dominant axis.
struct VProjectedBounds {
    double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0;
};

/// The projected bounds of `count` corners (at least one), corner(i) giving the i-th
/// position: compared in corner order, so every caller gets the same bits (also for
/// coordinates that are not numbers).
template <class CornerAt>
inline VProjectedBounds ProjectBounds(size_t count, int axis, CornerAt corner) {
    VProjectedBounds b;
    double u = 0.0, v = 0.0;
    DropAxis(corner(size_t(0)), axis, u, v);
    b.minU = b.maxU = u;
    b.minV = b.maxV = v;
    for (size_t i = 1; i < count; ++i) {
        DropAxis(corner(i), axis, u, v);
        if (u < b.minU) b.minU = u;
        if (u > b.maxU) b.maxU = u;
        if (v < b.minV) b.minV = v;
        if (v > b.maxV) b.maxV = v;
    }
    return b;
}

/// Everything the octree and the ray caster read. Vertices are added form by form;
/// polygons refer to vertices of their own form. Polygons are numbered in the order
/// they were added, which is the order of forms, layers and polygons of the workspace.
class VPreparedScene {
public:
    /// Starts a new form: its vertices get their normals from its polygons only.
    void BeginForm();
    /// Adds a vertex at a world position; returns its index.
    uint32_t AddVertex(const VVec3& worldPosition);
    /// Adds a polygon over vertex indices of the current form, computing its normal,
    /// plane, dominant axis and bounds and adding its normal to its vertices' normals.
    /// A polygon of fewer than three vertices has no plane and is skipped (false).
    bool AddPolygon(std::span<const uint32_t> vertices, uint32_t layer);
    /// Adds a polygon whose plane data was computed elsewhere (the scene model's own
    /// preparation). Vertex normals are left alone. Fewer than three vertices: skipped
    /// (false).
    bool AddPreparedPolygon(std::span<const uint32_t> vertices, uint32_t layer,
                            const VPolygonPlane& plane);
    /// Sizes the arrays for a scene whose forms are then written side by side with
    /// SetPreparedPolygon (and the vertex arrays directly); anything added before is kept.
    void Allocate(size_t vertices, size_t polygons, size_t corners);
    /// Writes polygon `index` of an allocated scene over vertex indices, its corners at
    /// `firstCorner` on, as AddPreparedPolygon does (at least three vertices).
    void SetPreparedPolygon(size_t index, uint32_t firstCorner, std::span<const uint32_t> vertices,
                            uint32_t layer, const VPolygonPlane& plane);
    /// Ends the current form: its vertex normals are normalised (zero sums stay zero).
    void EndForm();
    /// Adds a point that the scene box must contain (form box corners, camera eyes).
    void AddBoxPoint(const VVec3& p) { boxPoints.push_back(p); }

    size_t PolygonCount() const { return polygons.size(); }
    /// The exact projected bounds of a polygon, from its corners.
    VProjectedBounds ExactBounds(uint32_t polygon) const {
        const VPreparedPolygon& p = polygons[polygon];
        const uint32_t* corners = cornerVertex.data() + p.firstCorner;
        return ProjectBounds(p.cornerCount, p.dominantAxis,
                             [&](size_t i) -> const VVec3& { return positions[corners[i]]; });
    }
    /// Bytes held by the arrays (for reports of memory per polygon).
    size_t MemoryBytes() const;

    VBulkVector<VVec3> positions;     // world position per vertex
    VBulkVector<VVec3> vertexNormals; // smooth-shading normal per vertex
    VBulkVector<VPreparedPolygon> polygons;
    VBulkVector<uint32_t> cornerVertex; // vertex index of every polygon corner
    std::vector<VVec3> boxPoints;       // points the scene box is grown by, in root order

private:
    /// Room for a polygon's corners at the end of the corner arrays; returns its first.
    uint32_t AppendCornerRoom(std::span<const uint32_t> vertices);
    uint32_t formFirstVertex = 0;
    std::vector<VVec3> cornerScratch;
};

/// Computes a polygon's plane data from its first vertices (at least three positions).
VPolygonPlane PreparePolygonPlane(std::span<const VVec3> corners);
