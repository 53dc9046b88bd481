// The ray and octree statistics of a render, kept per row and added up in row order.
#pragma once

#include "render/RayCast.h"

#include <cstdint>

/// Every per-ray statistic of a render.
struct VRayCounters {
    uint64_t primaryRays = 0;
    uint64_t reflectedRays = 0;
    uint64_t transmittedRays = 0;
    uint64_t shadowRays = 0;
    VTraceCounters trace; // octree intersections, polygon tests, polygon intersections

    VRayCounters& operator+=(const VRayCounters& o) {
        primaryRays += o.primaryRays;
        reflectedRays += o.reflectedRays;
        transmittedRays += o.transmittedRays;
        shadowRays += o.shadowRays;
        trace.octreeIntersections += o.trace.octreeIntersections;
        trace.polygonTests += o.trace.polygonTests;
        trace.polygonIntersections += o.trace.polygonIntersections;
        return *this;
    }
    /// Primary, reflected, transmitted and shadow rays together.
    uint64_t TotalRays() const {
        return primaryRays + reflectedRays + transmittedRays + shadowRays;
    }
    bool operator==(const VRayCounters& o) const {
        return primaryRays == o.primaryRays && reflectedRays == o.reflectedRays &&
               transmittedRays == o.transmittedRays && shadowRays == o.shadowRays &&
               trace.octreeIntersections == o.trace.octreeIntersections &&
               trace.polygonTests == o.trace.polygonTests &&
               trace.polygonIntersections == o.trace.polygonIntersections;
    }
};
