// CVector: length, normalisation, the rounding rule and the stream record.
#include "model/Vector.h"

#include "model/ArchiveStream.h"

#include <cmath>
#include <limits>

// Supplies the vector arithmetic that the polygon code builds its planes from, and the vector's
// archive record. Normalize and CosAngle both rest on Length and test for zero before dividing, so
// zero vectors bring no NaN. Rounding pins its input to the 32-bit range before converting it.
VELTRAX_IMPLEMENT_SERIAL(CVector, CObject::classInfo, 0);

double CVector::Length(const CVector& v) {
    return std::sqrt(Dot(v, v));
}

void CVector::Normalize() {
    double length = Length(*this);
    if (length == 0.0) return;
    x /= length;
    y /= length;
    z /= length;
}

double CVector::CosAngle(const CVector& a, const CVector& b) {
    double product = Length(a) * Length(b);
    if (product == 0.0) return 0.0;
    return Dot(a, b) / product;
}

bool CVector::IsWithin(const CVector& a, const CVector& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol &&
           std::fabs(a.z - b.z) <= tol;
}

// VPolygon::PrepareForRender passes the axis where the normal is largest, so the flattened polygon
// does not collapse to a line.
void CVector::DropAxis(const CVector& v, int axis, double& u, double& w) {
    switch (axis) {
    case 1:
        u = v.y;
        w = v.z;
        break;
    case 2:
        u = v.x;
        w = v.z;
        break;
    case 3:
        u = v.x;
        w = v.y;
        break;
    default:
        break;
    }
}

int32_t CVector::RoundToLong(double d) {
    // Values beyond the 32-bit range (or NaN) cannot be truncated meaningfully;
    // they are pinned to the range ends instead of invoking undefined conversion.
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    // The negated test also catches NaN, which fails every comparison and so returns the minimum.
    if (!(d >= kMin)) return std::numeric_limits<int32_t>::min();
    if (d > kMax) return std::numeric_limits<int32_t>::max();
    double whole;
    double fraction = std::modf(d, &whole);
    int32_t t = static_cast<int32_t>(whole);
    // modf gives the fraction the sign of d, hence one test per direction: 2.5 stays 2 and 2.6
    // becomes 3, while -2.5 stays -2 and -2.6 becomes -3.
    if (fraction < -0.5 && t > std::numeric_limits<int32_t>::min()) return t - 1;
    if (fraction > 0.5 && t < std::numeric_limits<int32_t>::max()) return t + 1;
    return t;
}

void CVector::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteDouble(x);
        ar.WriteDouble(y);
        ar.WriteDouble(z);
    } else {
        x = ar.ReadDouble();
        y = ar.ReadDouble();
        z = ar.ReadDouble();
    }
}
