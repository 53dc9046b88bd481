// A plain three-double value for the tracer's flat arrays and inner loops.
#pragma once

#include <cmath>

/// Trivially copyable (x, y, z); the operations round like the scene model's vectors.
struct VVec3 {
    double x = 0.0, y = 0.0, z = 0.0;

    constexpr VVec3() = default;
    constexpr VVec3(double x, double y, double z) : x(x), y(y), z(z) {}

    constexpr VVec3 operator+(const VVec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr VVec3 operator-(const VVec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr VVec3 operator-() const { return {-x, -y, -z}; }
    constexpr VVec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr VVec3& operator+=(const VVec3& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    constexpr bool operator==(const VVec3&) const = default;
};

/// Componentwise product (colours times factors).
constexpr VVec3 Mul(const VVec3& a, const VVec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr double Dot(const VVec3& a, const VVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr VVec3 Cross(const VVec3& a, const VVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const VVec3& v) {
    return std::sqrt(Dot(v, v));
}
/// Divides each component by the length; a zero vector stays zero.
inline VVec3 Normalized(const VVec3& v) {
    double len = Length(v);
    if (len == 0.0) return v;
    return {v.x / len, v.y / len, v.z / len};
}
/// The cosine of the angle between two vectors; 0 when either has no length.
inline double CosAngle(const VVec3& a, const VVec3& b) {
    double lengths = Length(a) * Length(b);
    return lengths == 0.0 ? 0.0 : Dot(a, b) / lengths;
}
/// Component by axis index 0, 1, 2.
constexpr double Axis(const VVec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
