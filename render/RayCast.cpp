// Ray casting: slab test with its distance window, plane and fan tests, the octree walk.
#include "render/RayCast.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <span>

namespace {

constexpr double kParallel = 1e-5;
constexpr double kWindowNear = 0.001;
constexpr double kWindowFar = 1e7;
/// Plane distances computed ahead of a leaf's tests at a time.
constexpr size_t kPlaneChunk = 16;

enum class BoxResult { Rejected, Missed, Hit }; // Rejected: no distances reported

/// Puts a box's entry and exit distances through the distance window: an entry outside
/// it falls back to the exit, an exit outside it to the entry; both outside is a miss.
inline BoxResult ApplyWindow(double tNear, double tFar, double& tIn, double& tOut) {
    tIn = tNear;
    tOut = tFar;
    auto outside = [](double t) { return t < kWindowNear || t > kWindowFar; };
    if (!outside(tIn)) {
        if (outside(tOut)) tOut = tIn;
        return BoxResult::Hit;
    }
    if (outside(tOut)) return BoxResult::Missed;
    tIn = tOut;
    return BoxResult::Hit;
}

BoxResult BoxTest(const VBox& box, const VRay& ray, double& tIn, double& tOut) {
    double tNear = 0.0;
    double tFar = std::numeric_limits<double>::max();
    const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const double lo[3] = {box.min.x, box.min.y, box.min.z};
    const double hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int a = 0; a < 3; ++a) {
        double exit, entry;
        if (d[a] < -kParallel) {
            exit = (lo[a] - o[a]) / d[a];
            entry = (hi[a] - o[a]) / d[a];
        } else if (d[a] > kParallel) {
            exit = (hi[a] - o[a]) / d[a];
            entry = (lo[a] - o[a]) / d[a];
        } else {
            // Parallel to this slab: only the origin's side matters.
            if (o[a] < lo[a] || o[a] > hi[a]) return BoxResult::Rejected;
            continue;
        }
        if (exit < tNear) return BoxResult::Rejected;
        if (exit < tFar) tFar = exit;
        if (entry >= tNear) {
            if (entry > tFar) return BoxResult::Rejected;
            tNear = entry;
        }
    }
    return ApplyWindow(tNear, tFar, tIn, tOut);
}

/// Where a ray leaves a box, over every axis it moves along at all: the fallback that
/// keeps the leaf walk moving when the thresholded slab test reports nothing useful.
double ExactBoxExit(const double* corners, const VRay& ray) {
    double t = std::numeric_limits<double>::infinity();
    const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const double* lo = corners;
    const double* hi = corners + 3;
    for (int a = 0; a < 3; ++a) {
        if (d[a] > 0.0)
            t = std::fmin(t, (hi[a] - o[a]) / d[a]);
        else if (d[a] < 0.0)
            t = std::fmin(t, (lo[a] - o[a]) / d[a]);
    }
    return t;
}

/// Where a walk goes on from a leaf that gave no progress while its exact exit lies behind
/// (the ray runs along one of the leaf's faces, and its points keep rounding back into the
/// leaf): `step` past the last exit, but not past the first face still ahead, so that no
/// leaf the ray enters through such a face is passed over.
double StuckWalkExit(const double* corners, const VRay& ray, double previousExit, double step) {
    double ahead = std::numeric_limits<double>::infinity();
    const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    for (int a = 0; a < 3; ++a) {
        double exit = 0.0;
        if (d[a] > 0.0)
            exit = (corners[3 + a] - o[a]) / d[a];
        else if (d[a] < 0.0)
            exit = (corners[a] - o[a]) / d[a];
        else
            continue;
        if (exit > previousExit + kMinHitDistance) ahead = std::fmin(ahead, exit);
    }
    return std::fmin(previousExit + step, ahead);
}

} // namespace

bool IntersectBox(const VBox& box, const VRay& ray, double& tIn, double& tOut) {
    return BoxTest(box, ray, tIn, tOut) == BoxResult::Hit;
}

namespace {

/// The first step of the fan test: the point at distance t, projected, against the
/// polygon's bounds rounded outwards (a point they reject lies outside the exact bounds).
/// Inline in the walk, so that most rejections cost no call.
inline bool WithinBounds(const VPreparedPolygon& poly, const VRay& ray, double t, VVec3& p,
                         double& pu0, double& pv0) {
    p = ray.origin + ray.direction * t;
    pu0 = 0.0;
    pv0 = 0.0;
    DropAxis(p, poly.dominantAxis, pu0, pv0);
    return !(pu0 < poly.minU || pu0 > poly.maxU || pv0 < poly.minV || pv0 > poly.maxV);
}

/// The rest of the fan test, for a point within the polygon's bounds.
[[gnu::noinline]] bool InsideFan(const VPreparedScene& scene, const VPreparedPolygon& poly,
                                 const VVec3& p, double pu0, double pv0, double t, VHit& hit) {
    // The corners' (u, v) are their vertices' coordinates without the dominant axis.
    const uint32_t* corners = scene.cornerVertex.data() + poly.firstCorner;
    const VVec3* positions = scene.positions.data();
    const int axis = poly.dominantAxis;
    // The exact bounds, from the corners as the polygon's preparation took them.
    const VProjectedBounds exact = ProjectBounds(
        poly.cornerCount, axis, [&](size_t i) -> const VVec3& { return positions[corners[i]]; });
    if (pu0 < exact.minU || pu0 > exact.maxU || pv0 < exact.minV || pv0 > exact.maxV) return false;
    double u0 = 0.0, v0 = 0.0;
    DropAxis(positions[corners[0]], axis, u0, v0);
    const double pu = pu0 - u0, pv = pv0 - v0;
    double nextU = 0.0, nextV = 0.0;
    DropAxis(positions[corners[1]], axis, nextU, nextV);
    for (uint32_t i = 1; i + 1 < poly.cornerCount; ++i) {
        const double cu = nextU, cv = nextV;
        DropAxis(positions[corners[i + 1]], axis, nextU, nextV);
        double au = cu - u0, av = cv - v0;
        double bu = nextU - u0, bv = nextV - v0;
        double alpha, beta;
        if (au == 0.0) {
            if (bu == 0.0 || av == 0.0) continue;
            beta = pu / bu;
            if (!(beta >= 0.0 && beta <= 1.0)) continue;
            alpha = (pv - beta * bv) / av;
        } else {
            double D = bv * au - bu * av;
            if (D == 0.0) continue;
            beta = (pv * au - pu * av) / D;
            if (!(beta >= 0.0 && beta <= 1.0)) continue;
            alpha = (pu - beta * bu) / au;
        }
        if (alpha >= 0.0 && alpha + beta <= 1.0) {
            hit.point = p;
            hit.distance = t;
            hit.alpha = alpha;
            hit.beta = beta;
            hit.vertex0 = corners[0];
            hit.vertex1 = corners[i];
            hit.vertex2 = corners[i + 1];
            return true;
        }
    }
    return false;
}

} // namespace

bool InsidePolygon(const VPreparedScene& scene, uint32_t polygon, const VRay& ray, double t,
                   VHit& hit) {
    const VPreparedPolygon& poly = scene.polygons[polygon];
    VVec3 p;
    double pu0, pv0;
    return WithinBounds(poly, ray, t, p, pu0, pv0) && InsideFan(scene, poly, p, pu0, pv0, t, hit);
}

namespace {

/// The leaf box test of one ray with its per-axis choices made once: the same
/// quotients, comparisons and window as BoxTest, so the same answers.
class LeafBoxTest {
public:
    explicit LeafBoxTest(const VRay& ray) {
        Setup(0, ray.origin.x, ray.direction.x);
        Setup(1, ray.origin.y, ray.direction.y);
        Setup(2, ray.origin.z, ray.direction.z);
#if defined(__SSE2__)
        origin01 = _mm_set_pd(origin[1], origin[0]);
        direction01 = _mm_set_pd(direction[1], direction[0]);
        origin22 = _mm_set1_pd(origin[2]);
        direction22 = _mm_set1_pd(direction[2]);
#endif
        anyParallel = parallel[0] || parallel[1] || parallel[2];
    }

    /// corners: min x, y, z, then max x, y, z.
    BoxResult Test(const double* corners, double& tIn, double& tOut) const {
        // The six quotients first, independent of each other, so that the divisions
        // overlap; an axis the ray runs parallel to ignores its two.
        double exit0, entry0, exit1, entry1, exit2, entry2;
#if defined(__SSE2__)
        __m128d exits01, entries01, pair2;
        Quotients(corners, exits01, entries01, pair2);
        exit0 = _mm_cvtsd_f64(exits01);
        exit1 = _mm_cvtsd_f64(_mm_unpackhi_pd(exits01, exits01));
        entry0 = _mm_cvtsd_f64(entries01);
        entry1 = _mm_cvtsd_f64(_mm_unpackhi_pd(entries01, entries01));
        exit2 = _mm_cvtsd_f64(pair2);
        entry2 = _mm_cvtsd_f64(_mm_unpackhi_pd(pair2, pair2));
#else
        exit0 = (corners[exitCorner[0]] - origin[0]) / direction[0];
        entry0 = (corners[entryCorner[0]] - origin[0]) / direction[0];
        exit1 = (corners[exitCorner[1]] - origin[1]) / direction[1];
        entry1 = (corners[entryCorner[1]] - origin[1]) / direction[1];
        exit2 = (corners[exitCorner[2]] - origin[2]) / direction[2];
        entry2 = (corners[entryCorner[2]] - origin[2]) / direction[2];
#endif
        double tNear = 0.0;
        double tFar = std::numeric_limits<double>::max();
        if (!Axis(0, corners, exit0, entry0, tNear, tFar) ||
            !Axis(1, corners, exit1, entry1, tNear, tFar) ||
            !Axis(2, corners, exit2, entry2, tNear, tFar))
            return BoxResult::Rejected;
        return ApplyWindow(tNear, tFar, tIn, tOut);
    }

#if defined(__SSE2__)
    /// Where the ray leaves a leaf box: tOut of Test, false where Test rejects. Over three
    /// slabs, Test's running exit is the least exit and its running entry the greatest
    /// entry (from 0), a quotient that is not a number left out, and it rejects exactly
    /// when that entry passes that exit, at whichever slab it does. So the slabs combine by
    /// minimum and maximum, without the branches on which slab a ray leaves by, which are
    /// as unpredictable as the rays.
    bool Exit(const double* corners, double& tOut) const {
        if (anyParallel) {
            double tIn = 0.0;
            return Test(corners, tIn, tOut) != BoxResult::Rejected;
        }
        __m128d exits01, entries01, pair2;
        Quotients(corners, exits01, entries01, pair2);
        // min(a, b) and max(a, b) give b when a is not a number.
        const __m128d far01 = _mm_min_pd(exits01, _mm_set1_pd(std::numeric_limits<double>::max()));
        const __m128d near01 = _mm_max_pd(entries01, _mm_setzero_pd());
        const __m128d tFar = _mm_min_sd(pair2, _mm_min_sd(_mm_unpackhi_pd(far01, far01), far01));
        const __m128d tNear = _mm_max_sd(_mm_unpackhi_pd(pair2, pair2),
                                         _mm_max_sd(_mm_unpackhi_pd(near01, near01), near01));
        if (_mm_comigt_sd(tNear, tFar)) return false;
        // The distance window: an exit outside it falls back to an entry inside it.
        const __m128d nearOnly = _mm_andnot_pd(Outside(tNear), Outside(tFar));
        tOut = _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(nearOnly, tNear), _mm_andnot_pd(nearOnly, tFar)));
        return true;
    }
#endif

private:
#if defined(__SSE2__)
    /// The six quotients two at a time (each lane divides exactly as the scalar quotient
    /// does): the exits and the entries of x and y, and the exit and the entry of z.
    void Quotients(const double* corners, __m128d& exits01, __m128d& entries01,
                   __m128d& pair2) const {
        exits01 = _mm_div_pd(
            _mm_sub_pd(_mm_set_pd(corners[exitCorner[1]], corners[exitCorner[0]]), origin01),
            direction01);
        entries01 = _mm_div_pd(
            _mm_sub_pd(_mm_set_pd(corners[entryCorner[1]], corners[entryCorner[0]]), origin01),
            direction01);
        pair2 = _mm_div_pd(
            _mm_sub_pd(_mm_set_pd(corners[entryCorner[2]], corners[exitCorner[2]]), origin22),
            direction22);
    }

    static __m128d Outside(__m128d t) {
        return _mm_or_pd(_mm_cmplt_sd(t, _mm_set_sd(kWindowNear)),
                         _mm_cmpgt_sd(t, _mm_set_sd(kWindowFar)));
    }
#endif

    void Setup(int a, double o, double d) {
        origin[a] = o;
        direction[a] = d;
        parallel[a] = !(d < -kParallel || d > kParallel);
        // Moving down an axis the ray leaves through the minimum and enters through the
        // maximum; moving up, the other way round.
        bool down = d < -kParallel;
        exitCorner[a] = down ? a : 3 + a;
        entryCorner[a] = down ? 3 + a : a;
    }

    bool Axis(int a, const double* corners, double exit, double entry, double& tNear,
              double& tFar) const {
        if (parallel[a]) return !(origin[a] < corners[a] || origin[a] > corners[3 + a]);
        if (exit < tNear) return false;
        if (exit < tFar) tFar = exit;
        if (entry >= tNear) {
            if (entry > tFar) return false;
            tNear = entry;
        }
        return true;
    }

    double origin[3], direction[3];
    int exitCorner[3], entryCorner[3];
    bool parallel[3];
    bool anyParallel;
#if defined(__SSE2__)
    __m128d origin01, direction01, origin22, direction22; // (x, y) and (z, z)
#endif
};

} // namespace

bool TraceRay(const VOctree& octree, const VPreparedScene& scene, VHit& hit, const VRay& ray,
              double maxDistance, VTraceCounters& counters) {
    VLeafCursor cursor(octree);
    return TraceRay(octree, scene, hit, ray, maxDistance, counters, cursor);
}

bool TraceRay(const VOctree& octree, const VPreparedScene& scene, VHit& hit, const VRay& ray,
              double maxDistance, VTraceCounters& counters, VLeafCursor& cursor) {
    counters.octreeIntersections += 1;
    double tIn = 0.0, tOut = 0.0;
    if (BoxTest(octree.Box(), ray, tIn, tOut) != BoxResult::Hit) return false;
    // Only rays that start inside the scene box are traced.
    if (tIn != tOut) return false;
    const double limit = tOut < maxDistance ? tOut : maxDistance;
    const LeafBoxTest leafTest(ray);
    const VPreparedPolygon* polygons = scene.polygons.data();
    VVec3 p = ray.origin;
    double tExit = 0.0;
    // The step past a leaf that gave no progress: it doubles while the walk stays stuck, so
    // that a ray running along a face for its whole length takes a few dozen steps, not one
    // per 1e-5 of its length.
    double stuckStep = kMinHitDistance;
    for (bool first = true;; first = false) {
        const double* leafBox;
        cursor.Locate(p, leafBox, first);
        counters.octreeIntersections += 1;
        const double previousExit = tExit;
#if defined(__SSE2__)
        double b = 0.0;
        if (leafTest.Exit(leafBox, b)) tExit = b;
#else
        double a = 0.0, b = 0.0;
        if (leafTest.Test(leafBox, a, b) != BoxResult::Rejected) tExit = b;
#endif
        if (first || tExit > previousExit) {
            stuckStep = kMinHitDistance;
        } else {
            // Rounding made the leaf test give no progress: step on from the current
            // point instead of visiting the same leaf again.
            const double exact = ExactBoxExit(leafBox, ray);
            if (exact > previousExit + kMinHitDistance) {
                tExit = exact;
                stuckStep = kMinHitDistance;
            } else {
                tExit = StuckWalkExit(leafBox, ray, previousExit, stuckStep);
                stuckStep *= 2.0;
            }
        }
        double leafLimit = tExit + kMinHitDistance;
        if (!(leafLimit < maxDistance)) leafLimit = maxDistance;
        bool found = false;
        const std::span<const uint32_t> refs = octree.References(cursor.leaf);
        for (size_t chunk = 0; chunk < refs.size(); chunk += kPlaneChunk) {
            const size_t n = std::min(kPlaneChunk, refs.size() - chunk);
            // All plane distances first: their reads go out together, and none waits on
            // the branches of the tests. Parallel planes get no distance (NaN).
            double distances[kPlaneChunk];
            for (size_t i = 0; i < n; ++i) {
                double t;
                distances[i] = IntersectPlane(polygons[refs[chunk + i]].plane, ray, t)
                                   ? t
                                   : std::numeric_limits<double>::quiet_NaN();
            }
            for (size_t i = 0; i < n; ++i) {
                const uint32_t ref = refs[chunk + i];
                const double t = distances[i];
                if (!(kMinHitDistance <= t && t < leafLimit)) continue;
                counters.polygonTests += 1;
                const VPreparedPolygon& poly = polygons[ref];
                VVec3 point;
                double pu0, pv0;
                if (WithinBounds(poly, ray, t, point, pu0, pv0) &&
                    InsideFan(scene, poly, point, pu0, pv0, t, hit)) {
                    counters.polygonIntersections += 1;
                    hit.polygon = ref;
                    leafLimit = t;
                    found = true;
                }
            }
        }
        if (found) return true;
        if (limit <= tExit) return false;
        p = ray.origin + ray.direction * (tExit + kMinHitDistance);
    }
}

VVec3 InterpolateNormal(const VPreparedScene& scene, const VHit& hit) {
    const VVec3& n0 = scene.vertexNormals[hit.vertex0];
    const VVec3& n1 = scene.vertexNormals[hit.vertex1];
    const VVec3& n2 = scene.vertexNormals[hit.vertex2];
    return n1 * hit.alpha + n2 * hit.beta + n0 * (1.0 - hit.alpha - hit.beta);
}
