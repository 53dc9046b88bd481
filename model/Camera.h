// VCamera: a viewing frame built from eye, look and up points, with its camera-space transform.
#pragma once

#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/Point.h"

#include <string>

/// A camera root. Its three points are members; its point list (fixed order)
/// only refers to them and is the list of every editing level.
class VCamera : public VRoot {
    VELTRAX_DECLARE_CLASS(VCamera)
public:
    VCamera();
    VCamera(const VCamera& other);
    VCamera& operator=(const VCamera&) = delete;

    std::string GetName() const override { return name; }
    void SetName(const std::string& newName) override { name = newName; }

    /// The eye's world position.
    CVector GetPosition() const override { return eye.worldPosition; }
    /// Moves the eye; look and up stay, so the camera turns.
    void SetPosition(const CVector& p) override;
    /// Eye at p, look point a quarter of `size` along -x, up point size/12 above.
    void Place(const CVector& p, double size) override;
    int SetSelected(bool flag) override;
    bool IsSelected() const override { return eye.IsSelected(); }
    /// Includes the eye, look and up points.
    void ExpandBox(VBoundingBox& box) override;
    bool CanMove() const override { return true; }
    bool HasProperties() const override { return true; }

    int GetLevelCount() const override { return 1; }
    VObList* GetLevelList(int) override { return &points; }
    std::string GetLevelName(int) const override { return "Camera"; }
    bool HasSelectionAt(int level) const override { return level == 0 && IsSelected(); }
    bool AcceptsClipKind(int level, int) const override { return level == 0; }
    /// The whole camera record, clipboard kind 1.
    bool SerializeClip(int level, VArchiveStream& ar, int& kind) override;

    /// Moves one of the three points; the basis is recomputed only when done.
    void MoveAt(int level, VDrawable* element, const CVector& p) override;
    void MoveAtDone(int level, VDrawable* element, const CVector& p) override;

    /// Name, the three points, lens distance and frame width (the basis follows).
    void SaveValues(VValueWriter& out) const override;
    void RestoreValues(VValueReader& in) override;
    void AttachJournal(VChangeJournal* journal) override { points.SetJournal(journal); }
    void ForgetDrawModes() override {
        VRoot::ForgetDrawModes();
        for (VDrawable* point : points)
            point->ForgetDrawModes();
    }
    size_t HeldBytes() const override {
        return sizeof(VCamera) + name.capacity() + points.HeldBytes(false);
    }

    /// Rebuilds the unit vectors u, v, w from the three points.
    void RecomputeBasis();
    /// (right, up, depth) coordinates of a world point relative to the eye.
    CVector ToCameraSpace(const CVector& p) const;

    VPoint& Eye() { return eye; }
    VPoint& Look() { return look; }
    VPoint& Up() { return up; }
    const VPoint& Eye() const { return eye; }
    const VPoint& Look() const { return look; }
    const VPoint& Up() const { return up; }
    const CVector& U() const { return u; }
    const CVector& V() const { return v; }
    const CVector& W() const { return w; }
    double LensDistance() const { return lensDistance; }
    double FrameWidth() const { return frameWidth; }
    void SetLensDistance(double d) { lensDistance = d; }
    void SetFrameWidth(double width) { frameWidth = width; }

    /// WORD 1, name, the root part, eye, look and up world positions, lens
    /// distance and frame width; the basis is rebuilt after loading.
    void Serialize(VArchiveStream& ar) override;

private:
    bool IsOwnPoint(const VDrawable* element) const;

    VObList points{true};
    VPoint eye;
    VPoint look;
    VPoint up;
    CVector u, v, w;
    CVector eyeCopy;
    double lensDistance = 10.0;
    double frameWidth = 10.0;
    std::string name = "CAMERAX";
};
