// Small numeric helpers shared by the texture evaluations.
#pragma once

#include "model/Vector.h"

#include <cmath>
#include <cstdint>

namespace texmath {

// The rounded angle constants the texture formulas use; kept at these digits so the
// patterns come out exactly as before, not at full double precision.
inline constexpr double kHalfPi = 1.570796326795;
inline constexpr double kPi = 3.14159265359;
inline constexpr double kTwoPi = 6.28318530718;

/// The remainder of x divided by 1, plus 1 when negative: in [0, 1), or exactly 1 when a
/// tiny negative remainder rounds up. NaN for a non-finite x.
inline double Frac1(double x) {
    double r = std::fmod(x, 1.0);
    return r < 0.0 ? r + 1.0 : r;
}

/// The part of x after removing its integral part toward zero (negative for negative x).
inline double FractionTowardZero(double x) {
    double whole;
    return std::modf(x, &whole);
}

/// x truncated toward zero to a 32-bit integer; values that do not fit (and NaN) give
/// INT32_MIN, the value the processor's own conversion yields for them.
inline std::int32_t TruncateToInt32(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

/// True when no component is infinite or NaN.
inline bool IsFinite(const CVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// v divided by its length; a zero vector stays zero.
inline CVector Normalized(CVector v) {
    v.Normalize();
    return v;
}

} // namespace texmath
