// Ray casting through the octree: the box, plane and fan tests and the leaf walk.
#pragma once

#include "render/Octree.h"
#include "render/PreparedScene.h"
#include "render/Vec3.h"

#include <cmath>
#include <cstdint>

/// A ray with a unit direction, so distances along it are world units.
struct VRay {
    VVec3 origin;
    VVec3 direction;
};

/// The nearest hit a trace found.
struct VHit {
    uint32_t polygon = 0; // index into the prepared scene's polygons
    VVec3 point;          // origin + distance x direction
    double distance = 0.0;
    double alpha = 0.0;                             // barycentric weight of vertex1
    double beta = 0.0;                              // barycentric weight of vertex2
    uint32_t vertex0 = 0, vertex1 = 0, vertex2 = 0; // the fan triangle holding the hit
};

/// The ray-casting statistics, added up per trace.
struct VTraceCounters {
    uint64_t octreeIntersections = 0;
    uint64_t polygonTests = 0;
    uint64_t polygonIntersections = 0;
};

/// The shortest distance a hit may have: keeps secondary rays off their own polygon.
inline constexpr double kMinHitDistance = 1e-5;

/// Slab test of a box with the distance window [0.001, 1e7]; see the design notes in
/// the implementation. Fills tIn and tOut whenever the slabs were all crossed.
bool IntersectBox(const VBox& box, const VRay& ray, double& tIn, double& tOut);
/// The distance to the polygon's plane; false when the ray runs parallel to it
/// (or the polygon is degenerate). Both faces count.
inline bool IntersectPlane(const VPreparedPlane& plane, const VRay& ray, double& t) {
    const VVec3& d = ray.direction;
    const VVec3& o = ray.origin;
    double denominator = d.x * plane.nx + d.y * plane.ny + d.z * plane.nz;
    if (std::fabs(denominator) < 1e-5) return false;
    t = (plane.d - (o.x * plane.nx + o.y * plane.ny + o.z * plane.nz)) / denominator;
    return true;
}
/// The fan test of the point at distance t; fills the hit's point, distance, weights
/// and triangle when it lies inside (bounds inclusive).
bool InsidePolygon(const VPreparedScene& scene, uint32_t polygon, const VRay& ray, double t,
                   VHit& hit);
/// The nearest polygon at a distance in [1e-5, maxDistance) (and within the scene box)
/// along a ray that starts inside the scene box.
bool TraceRay(const VOctree& octree, const VPreparedScene& scene, VHit& hit, const VRay& ray,
              double maxDistance, VTraceCounters& counters);
/// The same, walking with a cursor that may hold the path of an earlier walk of the same
/// octree (a ray that starts where another one ended starts near its first leaf); it ends
/// at the ray's last leaf. The leaves visited, and so every counter, are the same.
bool TraceRay(const VOctree& octree, const VPreparedScene& scene, VHit& hit, const VRay& ray,
              double maxDistance, VTraceCounters& counters, VLeafCursor& cursor);
/// alpha N1 + beta N2 + (1 - alpha - beta) N0 of the hit triangle's vertex normals,
/// not normalised.
VVec3 InterpolateNormal(const VPreparedScene& scene, const VHit& hit);
