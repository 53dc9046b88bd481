// Doubles rounded to the float on a chosen side, for tables that hold bounds as floats.
#pragma once

#include <cmath>
#include <limits>

/// The greatest float at or below v (a value that is not a number stays one).
inline float RoundedDown(double v) {
    float f = float(v);
    if (double(f) > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}

/// The least float at or above v (a value that is not a number stays one).
inline float RoundedUp(double v) {
    float f = float(v);
    if (double(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}
