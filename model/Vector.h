// CVector: three doubles, the value type of every position, direction, scale and colour.
#pragma once

#include "model/CObject.h"

#include <cstdint>

/// A three-component vector; also a serialisable object (three doubles, no version word).
/// Colours are vectors too, with red, green and blue on a 0..255 scale.
class CVector : public CObject {
    VELTRAX_DECLARE_CLASS(CVector)
public:
    double x = 0.0, y = 0.0, z = 0.0;

    CVector() = default;
    CVector(double x, double y, double z) : x(x), y(y), z(z) {}
    CVector(const CVector&) = default;
    CVector& operator=(const CVector&) = default;

    /// Overwrites the components.
    void Set(double nx, double ny, double nz) {
        x = nx;
        y = ny;
        z = nz;
    }
    /// this = a + b.
    CVector& Add(const CVector& a, const CVector& b) {
        Set(a.x + b.x, a.y + b.y, a.z + b.z);
        return *this;
    }
    /// this = a - b.
    CVector& Subtract(const CVector& a, const CVector& b) {
        Set(a.x - b.x, a.y - b.y, a.z - b.z);
        return *this;
    }
    /// this += v.
    CVector& AddTo(const CVector& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    /// this = v * s.
    CVector& Scale(const CVector& v, double s) {
        Set(v.x * s, v.y * s, v.z * s);
        return *this;
    }
    /// this = v / s; s = 0 is not guarded.
    CVector& Divide(const CVector& v, double s) {
        Set(v.x / s, v.y / s, v.z / s);
        return *this;
    }
    /// Divides by the length in place; a zero vector stays as it is.
    void Normalize();

    static double Dot(const CVector& a, const CVector& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static CVector Cross(const CVector& a, const CVector& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static double Length(const CVector& v);
    /// Cosine of the angle between a and b; 0.0 when either has length 0.
    static double CosAngle(const CVector& a, const CVector& b);
    /// True when every component of a is within tol of b's (inclusive box test).
    static bool IsWithin(const CVector& a, const CVector& b, double tol);
    /// The two coordinates left after removing axis 1 (x), 2 (y) or 3 (z);
    /// any other axis leaves u and w untouched.
    static void DropAxis(const CVector& v, int axis, double& u, double& w);
    /// Rounds to the nearest 32-bit integer with halves going toward zero.
    static int32_t RoundToLong(double d);

    /// Writes or reads x, y and z as three doubles.
    void Serialize(VArchiveStream& ar) override;

    friend CVector operator+(const CVector& a, const CVector& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend CVector operator-(const CVector& a, const CVector& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend CVector operator-(const CVector& a) { return {-a.x, -a.y, -a.z}; }
    friend CVector operator*(const CVector& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend CVector operator*(double s, const CVector& a) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(const CVector& a, const CVector& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};
