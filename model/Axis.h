// VAxis: a placement frame (position, Euler rotation, per-axis scale) relative to a parent frame.
#pragma once

#include "model/Drawable.h"
#include "model/Matrix.h"
#include "model/Vector.h"

class VPoint;

/// Degrees to radians, with pi taken as 3.14159265359.
inline constexpr double kDegreesToRadians = 0.017453292519944444;

/// A placement frame. The effective values (position, rotation, scale) map
/// local points to the world; the local values are relative to a parent frame
/// (a layer's frame inside its form's). Every form has one; every layer is one.
class VAxis : public VDrawable {
    VELTRAX_DECLARE_CLASS(VAxis)
public:
    /// A form's axis: local scale (1, 1, 1), arm length 10, pen kind 1.
    VAxis();
    VAxis(const VAxis& other) = default;
    VAxis& operator=(const VAxis& other) = default;

    /// Rebuilds the forward and inverse matrices from rotation and scale.
    void RecomputeMatrices();
    /// p · forward + position (p as a row vector).
    CVector ToWorld(const CVector& p) const;
    /// (p - position) · inverse.
    CVector ToLocal(const CVector& p) const;

    void SetPosition(const CVector& v) override;
    void SetRotation(const CVector& v) override;
    void SetScale(const CVector& v) override;
    CVector GetPosition() const override { return position; }
    CVector GetRotation() const override { return rotation; }
    CVector GetScale() const override { return scale; }

    const CVector& GetLocalPosition() const { return localPosition; }
    const CVector& GetLocalRotation() const { return localRotation; }
    const CVector& GetLocalScale() const { return localScale; }
    void SetLocalPosition(const CVector& v) { localPosition = v; }
    void SetLocalRotation(const CVector& v) { localRotation = v; }
    void SetLocalScale(const CVector& v) { localScale = v; }

    /// Recomputes the effective values from the local ones and the parent frame.
    void ComposeWithParent(const VAxis& parent);
    /// Recomputes the local values from the effective ones and the parent frame
    /// (the matrices are not rebuilt).
    void DecomposeFromParent(const VAxis& parent);
    /// point.worldPosition = ToWorld(point.localPosition).
    void UpdateWorldPosition(VPoint& point) const;
    /// point.localPosition = ToLocal(point.worldPosition).
    void UpdateLocalPosition(VPoint& point) const;

    const VMatrix& Forward() const { return forward; }
    const VMatrix& Inverse() const { return inverse; }
    int ArmLength() const { return armLength; }
    int AxisPenKind() const { return penKind; }

    /// The six placement vectors (the matrices follow from them).
    void SaveValues(VValueWriter& out) const override;
    void RestoreValues(VValueReader& in) override;

    /// WORD 1, the drawable part, then position, rotation, scale, localPosition,
    /// localRotation and localScale.
    void Serialize(VArchiveStream& ar) override;

protected:
    VAxis(const CVector& initialLocalScale, int armLength, int penKind);

    CVector localPosition;
    CVector localRotation;
    CVector localScale{1, 1, 1};
    CVector position;
    CVector rotation;
    CVector scale{1, 1, 1};
    VMatrix forward{3, 3};
    VMatrix inverse{3, 3};
    int16_t armLength = 10;
    int16_t penKind = 1;
};
