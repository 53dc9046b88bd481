// Polygon bounds for the octree build, rounded outwards to the steps of a grid.
#include "render/PolygonBounds.h"

#include "framework/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Sets up the grid and makes room for six steps per polygon, but works out no bounds. Compute has
// to run over the polygons before their steps mean anything, also for the object OverBoxPoints
// returns.
VPolygonBounds::VPolygonBounds(const VPreparedScene& scene, const VVec3& low, const VVec3& high)
    : scene(scene), steps(6 * scene.polygons.size()) {
    const double lo[3] = {low.x, low.y, low.z}, hi[3] = {high.x, high.y, high.z};
    for (int a = 0; a < 3; ++a) {
        origin[a] = lo[a];
        stride[a] = (hi[a] - lo[a]) / kLastStep;
        // An empty or unbounded box gives one step: every bound is then off the grid or
        // undecided, and the vertices decide.
        if (!(stride[a] > 0.0) || !std::isfinite(stride[a])) stride[a] = 0.0;
    }
}

VPolygonBounds::VPolygonBounds(const VPreparedScene& scene, const VVec3& low, const VVec3& high,
                               int threads)
    : VPolygonBounds(scene, low, high) {
    constexpr size_t kChunk = 16384;
    const size_t polygons = scene.polygons.size();
    // The chunk count rounds up: 40000 polygons make 3 chunks, the last covering 32768 to 39999.
    // Each chunk writes only its own polygons' entries in steps, so the threads need no lock.
    ParallelFor((polygons + kChunk - 1) / kChunk, threads, [&](size_t chunk) {
        Compute(chunk * kChunk, std::min(polygons, (chunk + 1) * kChunk));
    });
}

// With no box points, low stays at plus and high at minus infinity, and the constructor turns the
// resulting stride into 0. A coordinate that is not a number loses each comparison and is passed
// over.
VPolygonBounds VPolygonBounds::OverBoxPoints(const VPreparedScene& scene) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    VVec3 low(inf, inf, inf), high(-inf, -inf, -inf);
    for (const VVec3& p : scene.boxPoints) {
        low = VVec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = VVec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return VPolygonBounds(scene, low, high);
}

// Fills the half-open range [first, end). A polygon's six entries are its lower steps on the three
// axes, then its upper ones. With steps at whole numbers, an extent of 2.3 to 4.6 is stored as 2
// and 5, so the stored box never cuts into the polygon.
void VPolygonBounds::Compute(size_t first, size_t end) {
    for (size_t p = first; p < end; ++p) {
        double exact[6];
        Exact(uint32_t(p), exact);
        uint16_t* b = steps.data() + 6 * p;
        bool onGrid = true;
        for (int a = 0; a < 3; ++a) {
            const int32_t least = LastAtOrBelow(a, exact[a]);
            const int32_t greatest = FirstAtOrAbove(a, exact[3 + a]);
            onGrid = onGrid && least >= 0 && greatest <= kLastStep;
            // The clamp comes before the narrowing: -1 would otherwise wrap round to 65535.
            b[a] = uint16_t(std::clamp(least, 0, kLastStep));
            b[3 + a] = uint16_t(std::clamp(greatest, 0, kLastStep));
        }
        // One axis off the grid is enough. Only the first axis is crossed, lower above upper,
        // which no polygon with corners on the grid can have. A polygon without corners ends up
        // crossed by itself, from its infinite bounds.
        if (!onGrid) { // crossed: Octants asks the vertices
            b[0] = kLastStep;
            b[3] = 0;
        }
    }
}

int32_t VPolygonBounds::LastAtOrBelow(int a, double v) const {
    if (!(Step(a, 0) <= v)) return -1; // also a value that is not a number
    if (Step(a, kLastStep) <= v) return kLastStep;
    // Step(k) <= v < Step(k + 1): the nearest guess is mostly right; a search finds it
    // where rounding makes steps coincide.
    const double guess = (v - origin[a]) / stride[a];
    // Clamped while still a double, since converting one out of int32_t's range is undefined. The
    // limit is kLastStep - 1 because the test below also reads the step after.
    int32_t k = std::isfinite(guess) ? int32_t(std::clamp(guess, 0.0, kLastStep - 1.0)) : 0;
    // The guess affects only speed, as each candidate is checked against the real steps. If v lies
    // on step 7 but the division gives 6.9999, k is 6 and k + 1 is taken.
    for (int32_t near : {k, k - 1, k + 1})
        if (near >= 0 && near < kLastStep && Step(a, near) <= v && v < Step(a, near + 1))
            return near;
    // The two early returns establish this condition, and each halving keeps it. Among coinciding
    // steps the search ends on the last.
    int32_t below = 0, above = kLastStep; // Step(below) <= v < Step(above)
    while (above - below > 1) {
        const int32_t middle = below + (above - below) / 2;
        (Step(a, middle) <= v ? below : above) = middle;
    }
    return below;
}

// Mirror of LastAtOrBelow: kLastStep + 1 means v is above the grid, and among coinciding steps the
// first is returned.
int32_t VPolygonBounds::FirstAtOrAbove(int a, double v) const {
    if (!(Step(a, kLastStep) >= v)) return kLastStep + 1; // also a value that is not a number
    if (Step(a, 0) >= v) return 0;
    // Step(k - 1) < v <= Step(k).
    const double guess = std::ceil((v - origin[a]) / stride[a]);
    // Starts at 1 because the test reads the step before.
    int32_t k = std::isfinite(guess) ? int32_t(std::clamp(guess, 1.0, double(kLastStep))) : 1;
    for (int32_t near : {k, k + 1, k - 1})
        if (near >= 1 && near <= kLastStep && Step(a, near - 1) < v && v <= Step(a, near))
            return near;
    int32_t below = 0, above = kLastStep; // Step(below) < v <= Step(above)
    while (above - below > 1) {
        const int32_t middle = below + (above - below) / 2;
        (Step(a, middle) >= v ? above : below) = middle;
    }
    return above;
}

// The steps are left unclamped: a centre below the grid gives -1 and 0. On a step of its own both
// are equal; between two neighbours they differ by one. For a polygon on the grid, an upper step
// no greater than atOrBelow proves that it reaches no further than the centre on that axis.
VPolygonBounds::Centre::Centre(const VPolygonBounds& bounds, const VVec3& centre) {
    const double c[3] = {centre.x, centre.y, centre.z};
    for (int a = 0; a < 3; ++a) {
        exact[a] = c[a];
        atOrBelow[a] = bounds.LastAtOrBelow(a, c[a]);
        atOrAbove[a] = bounds.FirstAtOrAbove(a, c[a]);
    }
}

// Writes the three minima, then the three maxima, read straight from the corner vertices without
// rounding.
void VPolygonBounds::Exact(uint32_t p, double out[6]) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const VPreparedPolygon& poly = scene.polygons[p];
    double lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    for (uint32_t c = 0; c < poly.cornerCount; ++c) {
        const VVec3& v = scene.positions[scene.cornerVertex[poly.firstCorner + c]];
        const double xyz[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            if (xyz[a] < lo[a]) lo[a] = xyz[a];
            if (xyz[a] > hi[a]) hi[a] = xyz[a];
        }
    }
    for (int a = 0; a < 3; ++a) {
        out[a] = lo[a];
        out[3 + a] = hi[a];
    }
}
