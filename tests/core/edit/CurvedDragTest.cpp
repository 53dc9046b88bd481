// Curved drag: the falloff of each curve and its edges.
#include "edit/CurvedDrag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CurvedDrag, WeightsOfTheCurves) {
    struct Case {
        int curve;
        double radius, exponent, distance, weight;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {
             Case{kCurveDisable, 50, 1, 1000, 1.0},
             Case{kCurveLinear, 50, 1, 0, 1.0},
             Case{kCurveLinear, 50, 1, 25, 0.5},
             Case{kCurveLinear, 50, 1, 50, 0.0},
             Case{kCurveLinear, 50, 1, 80, 0.0},
             Case{kCurveExponential, 50, 2, 25, 0.25},
             Case{kCurveExponential, 50, 0.5, 25, std::sqrt(0.5)},
             Case{kCurveBell, 50, 1, 25, 0.5},
             Case{kCurveBell, 50, 1, 12.5, (1 + std::cos(M_PI / 4)) / 2},
             Case{kCurveBell, 50, 1, 0, 1.0},
             Case{7, 50, 1, 25, 1.0}, // an unknown curve pulls fully
             // radius 0: only the grabbed point itself follows
             Case{kCurveLinear, 0, 1, 0, 1.0},
             Case{kCurveBell, 0, 1, 1e-9, 0.0},
             // distances from non-finite coordinates pull nothing
             Case{kCurveLinear, 50, 1, inf, 0.0},
             Case{kCurveBell, 50, 1, std::nan(""), 0.0},
         }) {
        const double w = CurvedDragWeight(c.curve, c.radius, c.exponent, c.distance);
        EXPECT_NEAR(w, c.weight, 1e-9) << "curve " << c.curve << " at " << c.distance;
        EXPECT_TRUE(w >= 0.0 && w <= 1.0);
    }
}
