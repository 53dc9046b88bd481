// VViewTran: the projection of one workspace view, mapping world points to pixels and back.
#pragma once

#include "framework/Surface.h"
#include "model/CObject.h"
#include "model/Vector.h"

#include <cstdint>
#include <limits>

class VArchiveStream;
class VCamera;
class VPoint;

/// A pixel position, each coordinate a 16-bit integer.
struct VPixel {
    int16_t x = 0, y = 0;
    friend bool operator==(const VPixel&, const VPixel&) = default;
};

/// Truncates toward zero to a 16-bit integer; values beyond the range are pinned to its ends.
int16_t TruncateToShort(double value);

/// The projection record of one view: its kind, camera, client size, centre
/// and widths. Owns a placeholder camera named "No Camera" that is current
/// whenever no workspace camera is chosen.
class VViewTran : public CObject {
    VELTRAX_DECLARE_CLASS(VViewTran)
public:
    enum Kind : uint8_t { kTop = 1, kFront = 2, kRight = 3, kCamera = 4 };

    VViewTran();
    ~VViewTran() override;
    VViewTran(const VViewTran&) = delete;
    VViewTran& operator=(const VViewTran&) = delete;

    int GetKind() const { return kind; }
    void SetKind(int newKind) { kind = uint8_t(newKind); }
    bool IsCameraView() const { return kind == kCamera; }
    bool IsParallel() const { return kind != kCamera; }

    /// The current camera (never null).
    VCamera* GetCamera() const { return camera; }
    VCamera* GetOwnCamera() const { return ownCamera; }
    /// True when the current camera is the placeholder.
    bool ShowsOwnCamera() const { return camera == ownCamera; }
    /// A non-null camera becomes current; null makes the placeholder current.
    void SetCamera(VCamera* newCamera);
    /// Makes a camera read from a stream this view's own placeholder (the old one
    /// is deleted); the view owns it from now on.
    void AdoptOwnCamera(VCamera* newOwn);

    int GetClientLeft() const { return clientLeft; }
    int GetClientTop() const { return clientTop; }
    int GetClientRight() const { return clientRight; }
    int GetClientBottom() const { return clientBottom; }
    void SetClientRect(int left, int top, int right, int bottom);
    int GetCenterX() const { return centerX; }
    int GetCenterY() const { return centerY; }
    void SetCenter(int x, int y);
    /// View Width as stored (GetViewWidth answers the camera's frame width in Camera views).
    int GetStoredViewWidth() const { return viewWidth; }
    void SetViewWidth(int width) { viewWidth = int16_t(width); }
    void SetWorldWidth(int width) { worldWidth = int16_t(width); }
    /// World Width as stored (GetWorldWidth answers 0 in Camera views).
    int GetStoredWorldWidth() const { return worldWidth; }
    bool ShowsEditingObjects() const { return showEditingObjects != 0; }
    void SetShowEditingObjects(bool flag) { showEditingObjects = flag ? 1 : 0; }

    /// World units across the client width: the camera's frame width truncated
    /// in Camera views, View Width otherwise.
    int GetViewWidth() const;
    /// 0 in Camera views, World Width otherwise.
    int GetWorldWidth() const;

    /// The vector a drawing projects for a world point: the world point itself
    /// in parallel views, its camera-space position in Camera views.
    CVector ToViewSpace(const CVector& world) const;
    /// Pixel coordinates of a point as doubles. In Camera views p is in camera space.
    void WorldToScreen(const CVector& p, double& h, double& v) const;
    /// A point object: its world position in parallel views, its scratch
    /// (camera-space) vector in Camera views.
    void WorldToScreen(const VPoint& point, double& h, double& v) const;
    /// WorldToScreen with both coordinates truncated to 16-bit integers.
    VPixel WorldToScreenPoint(const CVector& p) const;
    VPixel WorldToScreenPoint(const VPoint& point) const;
    /// The world point under a pixel in parallel views (the viewing-direction
    /// component is 0); (0, 0, 0) in Camera views.
    CVector ScreenToWorld(int px, int py) const;
    /// 0.0 when a and b lie within three pixels of each other on both axes the
    /// view shows, -1.0 otherwise (always -1.0 in Camera views).
    double IsNear(const CVector& a, const CVector& b) const;

    /// Selects the pen (and brush, raster operation and text colour) of a draw
    /// mode and pen kind; returns the pen selected before, for the caller to restore.
    VPen SelectDrawPen(VSurface& surface, int mode, int penKind) const;

    /// WORD 1, BYTE kind, the camera reference, WORD centre x and y, view width,
    /// world width, BYTE show editing objects, the four client-rectangle WORDs.
    /// A loaded camera becomes current but is not owned: the reader decides
    /// (see AdoptOwnCamera).
    void Serialize(VArchiveStream& ar) override;

private:
    uint8_t kind = kFront;
    VCamera* ownCamera;
    VCamera* camera;
    int16_t clientLeft = 0, clientTop = 0, clientRight = 0, clientBottom = 0;
    int16_t centerX = 0, centerY = 0;
    int16_t viewWidth = 100;
    int16_t worldWidth = 1000;
    uint8_t showEditingObjects = 1;
};

/// IsNear(p, at) == 0.0 of one view for many points p against one `at`, with the
/// view's set-up done once (a pick tests every element of a level list).
class VNearTest {
public:
    VNearTest(const VViewTran& view, const CVector& at);
    bool operator()(const CVector& p) const {
        return p.*first > firstLow && p.*first < firstHigh && p.*second > secondLow &&
               p.*second < secondHigh;
    }

private:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    double CVector::*first = &CVector::x;
    double CVector::*second = &CVector::y;
    // Open intervals; empty ones (Camera views) hold nothing.
    double firstLow = kNever, firstHigh = -kNever, secondLow = kNever, secondHigh = -kNever;
};

/// WorldToScreen of a parallel view for many points, with the view's set-up done
/// once (a band tests every element of a level list).
class VParallelProjection {
public:
    /// The projection of a parallel view (of any other view: everything at its centre).
    explicit VParallelProjection(const VViewTran& view);
    void ToScreen(const CVector& p, double& h, double& v) const {
        h = scale * (acrossSign * p.*across - centerX) + halfWidth;
        v = scale * (downSign * p.*down - centerY) + halfHeight;
    }

private:
    double CVector::*across = &CVector::y;
    double CVector::*down = &CVector::x;
    double acrossSign = 1.0, downSign = 1.0;
    double scale, centerX, centerY, halfWidth, halfHeight;
};
