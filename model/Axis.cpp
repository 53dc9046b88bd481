// VAxis: the placement maths (matrices, world and local mapping, parent composition) and its
// record.
#include "model/Axis.h"

#include "model/ArchiveStream.h"
#include "model/Point.h"
#include "model/ValueRecord.h"

#include <cmath>

VELTRAX_IMPLEMENT_SERIAL(VAxis, VDrawable::classInfo, 0);

namespace {
/// A 3 x 3 matrix on the stack: placements are rebuilt for every form and layer read, and
/// heap matrices made that the larger part of reading a workspace. Element [i][j] is
/// VMatrix::At(i, j).
struct VSquare3 {
    double m[3][3];
};

VSquare3 Diagonal(double a, double b, double c) {
    return {{{a, 0.0, 0.0}, {0.0, b, 0.0}, {0.0, 0.0, c}}};
}

/// The rotation by `a` in the plane of axes i and j (row-vector convention):
/// the identity with cos at (i,i) and (j,j), sin at (i,j) and -sin at (j,i).
VSquare3 PlaneRotation(int i, int j, double a) {
    VSquare3 r = Diagonal(1.0, 1.0, 1.0);
    const double c = std::cos(a), s = std::sin(a);
    r.m[i][i] = c;
    r.m[i][j] = s;
    r.m[j][i] = -s;
    r.m[j][j] = c;
    return r;
}

VSquare3 RotationX(double a) {
    return PlaneRotation(1, 2, a);
}

VSquare3 RotationY(double a) {
    return PlaneRotation(2, 0, a);
}

VSquare3 RotationZ(double a) {
    return PlaneRotation(0, 1, a);
}

/// a · b, each element summed from 0.0 in the order of VMatrix::Multiply, so that the
/// results are the same to the last bit.
VSquare3 Multiply(const VSquare3& a, const VSquare3& b) {
    VSquare3 product;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int p = 0; p < 3; ++p)
                sum += a.m[i][p] * b.m[p][j];
            product.m[i][j] = sum;
        }
    return product;
}

void Store(const VSquare3& s, VMatrix& out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.At(i, j) = s.m[i][j];
}

CVector RowTimes(const CVector& p, const VMatrix& m) {
    return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0),
            p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1),
            p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2)};
}
} // namespace

void VAxis::SaveValues(VValueWriter& out) const {
    out.Put(position);
    out.Put(rotation);
    out.Put(scale);
    out.Put(localPosition);
    out.Put(localRotation);
    out.Put(localScale);
}

void VAxis::RestoreValues(VValueReader& in) {
    position = in.GetVector();
    rotation = in.GetVector();
    scale = in.GetVector();
    localPosition = in.GetVector();
    localRotation = in.GetVector();
    localScale = in.GetVector();
    RecomputeMatrices();
}

VAxis::VAxis() {
    RecomputeMatrices();
}

VAxis::VAxis(const CVector& initialLocalScale, int arm, int pen)
    : localScale(initialLocalScale), armLength(int16_t(arm)), penKind(int16_t(pen)) {
    RecomputeMatrices();
}

void VAxis::RecomputeMatrices() {
    double ax = rotation.x * kDegreesToRadians;
    double ay = rotation.y * kDegreesToRadians;
    double az = rotation.z * kDegreesToRadians;
    const VSquare3 s = Diagonal(scale.x, scale.y, scale.z);
    Store(Multiply(Multiply(Multiply(s, RotationX(ax)), RotationY(ay)), RotationZ(az)), forward);
    // The inverse uses the negated factor, as the stored files were computed that way.
    double bx = rotation.x * -kDegreesToRadians;
    double by = rotation.y * -kDegreesToRadians;
    double bz = rotation.z * -kDegreesToRadians;
    const VSquare3 sInverse = Diagonal(1.0 / scale.x, 1.0 / scale.y, 1.0 / scale.z);
    Store(Multiply(Multiply(Multiply(RotationZ(bz), RotationY(by)), RotationX(bx)), sInverse),
          inverse);
}

CVector VAxis::ToWorld(const CVector& p) const {
    return RowTimes(p, forward) + position;
}

CVector VAxis::ToLocal(const CVector& p) const {
    return RowTimes(p - position, inverse);
}

void VAxis::SetPosition(const CVector& v) {
    position = v;
    RecomputeMatrices();
}

void VAxis::SetRotation(const CVector& v) {
    rotation = v;
    RecomputeMatrices();
}

void VAxis::SetScale(const CVector& v) {
    scale = v;
    RecomputeMatrices();
}

void VAxis::ComposeWithParent(const VAxis& parent) {
    position = parent.ToWorld(localPosition);
    scale.Set(localScale.x * parent.scale.x, localScale.y * parent.scale.y,
              localScale.z * parent.scale.z);
    rotation = parent.rotation + localRotation;
    RecomputeMatrices();
}

void VAxis::DecomposeFromParent(const VAxis& parent) {
    localPosition = parent.ToLocal(position);
    localScale.Set(scale.x / parent.scale.x, scale.y / parent.scale.y, scale.z / parent.scale.z);
    localRotation = rotation - parent.rotation;
}

void VAxis::UpdateWorldPosition(VPoint& point) const {
    point.worldPosition = ToWorld(point.localPosition);
}

void VAxis::UpdateLocalPosition(VPoint& point) const {
    point.localPosition = ToLocal(point.worldPosition);
}

void VAxis::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        VDrawable::Serialize(ar);
        for (CVector* v :
             {&position, &rotation, &scale, &localPosition, &localRotation, &localScale})
            v->Serialize(ar);
        return;
    }
    if (ar.ReadWord() != 1) return;
    VDrawable::Serialize(ar);
    for (CVector* v : {&position, &rotation, &scale, &localPosition, &localRotation, &localScale})
        v->Serialize(ar);
    RecomputeMatrices();
}
