// VPoint: a vertex of a form (also the editable points of cameras and lights).
#pragma once

#include "model/Drawable.h"
#include "model/Vector.h"

/// A vertex. Its local position is stored; its world position follows from
/// the form's frame; the scratch vector holds the camera-space position while
/// a Camera view draws and the accumulated vertex normal while a render is prepared.
class VPoint : public VDrawable {
    VELTRAX_DECLARE_CLASS(VPoint)
public:
    VPoint() = default;
    explicit VPoint(const CVector& local) : localPosition(local) {}
    VPoint(const VPoint&) = default;
    VPoint& operator=(const VPoint&) = default;

    CVector GetPosition() const override { return worldPosition; }
    void SetPosition(const CVector& v) override { worldPosition = v; }
    /// Rotates the local position about the frame's origin by the Euler angles (degrees).
    void SetRotation(const CVector& angles) override;
    /// Sets the local position (a point's "scale" is where it sits in its frame).
    void SetScale(const CVector& v) override { localPosition = v; }
    CVector GetScale() const override { return localPosition; }
    bool CanRotate() const override { return true; }
    bool CanScale() const override { return true; }
    bool CanMove() const override { return true; }
    bool HasContents() const override { return true; }
    double GetDragWeight() const override { return dragWeight; }
    void SetDragWeight(double weight) override { dragWeight = weight; }

    /// Local and world position.
    void SaveValues(VValueWriter& out) const override;
    void RestoreValues(VValueReader& in) override;
    size_t HeldBytes() const override { return sizeof(VPoint); }

    /// WORD 1, the drawable part, then the local position.
    void Serialize(VArchiveStream& ar) override;

    CVector localPosition;
    CVector worldPosition;
    CVector scratch;
    /// Set by a curved drag on every dragged element before it is read.
    double dragWeight = 1.0;
};
