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

/// Render data of one polygon for the fan test; its plane is in the scene's planes and
/// its corners' (u, v) are its vertices' coordinates without the dominant axis.
struct VPreparedPolygon {
    double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0; // projected bounds
    uint32_t firstCorner = 0; // index of its first corner in the corner arrays
    uint32_t cornerCount = 0; // number of vertices, at least 3
    uint32_t layer = 0;       // index of its layer (material) in the scene's layer table
    int16_t dominantAxis = 1; // 1 x, 2 y, 3 z
};

/// The plane of a polygon as the first test of a ray reads it: normal and planeD in 32
/// bytes, kept apart from the rest so that rejected polygons cost one short read. The
/// only copy of them: shading reads the normal here too.
struct VPreparedPlane {
    double nx = 0.0, ny = 0.0, nz = 0.0, d = 0.0;
    VVec3 Normal() const { return VVec3(nx, ny, nz); }
};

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
    /// Bytes held by the arrays (for reports of memory per polygon).
    size_t MemoryBytes() const;

    VBulkVector<VVec3> positions;     // world position per vertex
    VBulkVector<VVec3> vertexNormals; // smooth-shading normal per vertex
    VBulkVector<VPreparedPolygon> polygons;
    VBulkVector<VPreparedPlane> planes; // the same polygons' planes, by index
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
