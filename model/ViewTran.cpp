// VViewTran: world-to-pixel mapping for the three parallel kinds and Camera views, picking
// tolerance, the pens of the draw modes and the stream record.
#include "model/ViewTran.h"

#include "model/ArchiveStream.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Point.h"

#include <cmath>
#include <cstdlib>

// Maps world points to pixels for a single view, and pixels back to world points in the parallel
// kinds. Parallel views pick two world axes with a sign for each, scale by client width over view
// width and add half the client size. Camera views divide by depth first and expect points already
// in camera space, from ToViewSpace or a point's scratch vector. The near test and the parallel
// projection copy the view's figures when built, so they must be built again after the view
// changes. The client size starts at 0 and has to be set before anything is projected, since the
// scale comes from it.
VELTRAX_IMPLEMENT_SERIAL(VViewTran, CObject::classInfo, 0);

int16_t TruncateToShort(double value) {
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it,
    // so it is sorted out first.
    if (std::isnan(value)) return INT16_MIN;
    if (value >= 32767.0) return INT16_MAX;
    if (value <= -32768.0) return INT16_MIN;
    return int16_t(value);
}

// ownCamera is declared before camera and so is initialised first, which lets camera copy the new
// pointer.
VViewTran::VViewTran() : ownCamera(new VCamera), camera(ownCamera) {
    ownCamera->SetName("No Camera");
}

VViewTran::~VViewTran() {
    delete ownCamera;
}

void VViewTran::SetCamera(VCamera* newCamera) {
    camera = newCamera ? newCamera : ownCamera;
}

void VViewTran::AdoptOwnCamera(VCamera* newOwn) {
    if (!newOwn || newOwn == ownCamera) return;
    // Compared before the delete, so that a view showing the old placeholder moves on to the new
    // one, while a view showing some other camera keeps it.
    bool wasOwn = camera == ownCamera;
    delete ownCamera;
    ownCamera = newOwn;
    if (wasOwn || camera == newOwn) camera = newOwn;
}

void VViewTran::SetClientRect(int left, int top, int right, int bottom) {
    clientLeft = int16_t(left);
    clientTop = int16_t(top);
    clientRight = int16_t(right);
    clientBottom = int16_t(bottom);
}

void VViewTran::SetCenter(int x, int y) {
    centerX = int16_t(x);
    centerY = int16_t(y);
}

int VViewTran::GetViewWidth() const {
    if (IsCameraView()) return TruncateToShort(camera->FrameWidth());
    return viewWidth;
}

int VViewTran::GetWorldWidth() const {
    return IsCameraView() ? 0 : worldWidth;
}

CVector VViewTran::ToViewSpace(const CVector& world) const {
    return IsCameraView() ? camera->ToCameraSpace(world) : world;
}

void VViewTran::WorldToScreen(const CVector& p, double& h, double& v) const {
    if (kind != kCamera) {
        VParallelProjection(*this).ToScreen(p, h, v);
        return;
    }
    // A point at depth 0 cannot be divided by its depth; it gets the offset (0, 0) and goes
    // through the scaling below like the others.
    if (p.z == 0.0) {
        h = v = 0.0;
    } else {
        double lens = camera->LensDistance();
        h = lens * p.x / p.z;
        v = -lens * p.y / p.z;
    }
    // With a client right of 400, a frame width of 100 and a centre of 0, s is 4 and an h of 10
    // lands at 4 * 10 + 200 = 240. The halves are integer divisions, so a client right of 401 also
    // adds 200.
    double s = double(clientRight) / double(GetViewWidth());
    h = s * (h - centerX) + clientRight / 2;
    v = s * (v - centerY) + clientBottom / 2;
}

VParallelProjection::VParallelProjection(const VViewTran& view)
    : scale(double(view.GetClientRight()) / double(view.GetViewWidth())),
      centerX(view.GetCenterX()), centerY(view.GetCenterY()), halfWidth(view.GetClientRight() / 2),
      halfHeight(view.GetClientBottom() / 2) {
    switch (view.GetKind()) {
    case VViewTran::kTop: // across y, down x
        break;
    case VViewTran::kFront: // across y, down -z
        down = &CVector::z;
        downSign = -1.0;
        break;
    case VViewTran::kRight: // across -x, down -z
        across = &CVector::x;
        acrossSign = -1.0;
        down = &CVector::z;
        downSign = -1.0;
        break;
    default: // a kind no view has projects everything to its centre
        acrossSign = downSign = 0.0;
        break;
    }
}

void VViewTran::WorldToScreen(const VPoint& point, double& h, double& v) const {
    WorldToScreen(IsCameraView() ? point.scratch : point.worldPosition, h, v);
}

VPixel VViewTran::WorldToScreenPoint(const CVector& p) const {
    double h, v;
    WorldToScreen(p, h, v);
    return {TruncateToShort(h), TruncateToShort(v)};
}

VPixel VViewTran::WorldToScreenPoint(const VPoint& point) const {
    double h, v;
    WorldToScreen(point, h, v);
    return {TruncateToShort(h), TruncateToShort(v)};
}

CVector VViewTran::ScreenToWorld(int px, int py) const {
    if (IsCameraView()) return CVector();
    double e = double(clientRight) / double(GetViewWidth());
    // Undoes the parallel projection: at 4 pixels per unit and a client right of 800, pixel 440
    // gives dh = 40 and, with the centre at 0, hw = 10. The front and right cases negate again
    // what the projection negated.
    int16_t dh = int16_t(px - clientRight / 2);
    int16_t dv = int16_t(py - clientBottom / 2);
    double hw = dh / e + centerX;
    double vw = dv / e + centerY;
    switch (kind) {
    case kTop:
        return {vw, hw, 0.0};
    case kFront:
        return {0.0, hw, -vw};
    case kRight:
        return {-hw, 0.0, -vw};
    default:
        return CVector();
    }
}

double VViewTran::IsNear(const CVector& a, const CVector& b) const {
    return VNearTest(*this, b)(a) ? 0.0 : -1.0;
}

VNearTest::VNearTest(const VViewTran& view, const CVector& at) {
    switch (view.GetKind()) {
    case VViewTran::kTop:
        break;
    case VViewTran::kFront:
        first = &CVector::y;
        second = &CVector::z;
        break;
    // The first axis keeps its default, x, so a right view compares x and z. The projection's
    // signs play no part, as the interval is symmetric.
    case VViewTran::kRight:
        second = &CVector::z;
        break;
    default:
        return; // nothing is ever near in Camera views
    }
    // Three pixels in world units, on both axes the view shows.
    const double t = 3.0 / (double(view.GetClientRight()) / double(view.GetViewWidth()));
    // At 4 pixels per unit t is 0.75, so around 10 the interval runs from 9.25 to 10.75, ends
    // excluded.
    firstLow = at.*first - t;
    firstHigh = at.*first + t;
    secondLow = at.*second - t;
    secondHigh = at.*second + t;
}

VPen VViewTran::SelectDrawPen(VSurface& surface, int mode, int penKind) const {
    // The mode outranks the pen kind passed in: erasing is white, highlighting red and outlines
    // grey whatever the caller asked for.
    if (mode == kDrawErase) penKind = kPenWhite;
    if (mode == kDrawHighlight) penKind = kPenRed;
    if (mode == kDrawOutline) penKind = kPenGrey;

    constexpr VColor kGrey{128, 128, 128};
    constexpr VColor kRed{255, 50, 50};
    constexpr VColor kOlive{128, 128, 0};
    VPen previous = surface.CurrentPen();
    switch (penKind) {
    case kPenBlack:
        previous = surface.SelectPen(stock::kBlackPen);
        surface.SelectBrush(stock::kBlackBrush);
        break;
    case kPenGrey:
        previous = surface.SelectPen({VPen::Style::Solid, 1, kGrey});
        break;
    case kPenWhite:
        previous = surface.SelectPen(stock::kWhitePen);
        surface.SelectBrush(stock::kWhiteBrush);
        break;
    case kPenGreyDash:
        previous = surface.SelectPen({VPen::Style::Dash, 1, kGrey});
        break;
    case kPenRed:
        previous = surface.SelectPen({VPen::Style::Solid, 1, kRed});
        surface.SelectBrush({VBrush::Style::Solid, kRed});
        break;
    case kPenOlive:
        previous = surface.SelectPen({VPen::Style::Solid, 1, kOlive});
        break;
    default:
        break; // any other kind selects nothing
    }

    // Runs after the pen choice because both may select a brush: in the rubber modes the hollow
    // brush has to replace a filled one chosen above.
    switch (mode) {
    case kDrawNormal:
    case kDrawPlain:
    case kDrawHighlight:
        surface.SetRasterOp(VRasterOp::Copy);
        surface.SetTextColor({0, 0, 0});
        break;
    case kDrawRubber:
    case kDrawRubberBox:
        // Inverting the same pixels twice brings them back, so drawing a rubber shape again in the
        // same place removes it.
        surface.SetRasterOp(VRasterOp::Invert);
        surface.SetTextColor({255, 255, 255});
        surface.SelectBrush(stock::kHollowBrush);
        break;
    case kDrawErase:
        surface.SetRasterOp(VRasterOp::Copy);
        surface.SetTextColor({255, 255, 255});
        break;
    case kDrawOutline:
        surface.SelectBrush(stock::kHollowBrush);
        break;
    default:
        break; // modes 4, 6 and an unresolved repeat change nothing more
    }
    return previous;
}

void VViewTran::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteByte(kind);
        ar.WriteObject(camera);
        ar.WriteShort(centerX);
        ar.WriteShort(centerY);
        ar.WriteShort(viewWidth);
        ar.WriteShort(worldWidth);
        ar.WriteByte(showEditingObjects);
        ar.WriteShort(clientLeft);
        ar.WriteShort(clientTop);
        ar.WriteShort(clientRight);
        ar.WriteShort(clientBottom);
        return;
    }
    if (ar.ReadWord() != 1) return;
    kind = ar.ReadByte();
    // A null reference makes SetCamera fall back to the placeholder, so the current camera is set
    // either way.
    SetCamera(ar.ReadObjectOf<VCamera>());
    centerX = ar.ReadShort();
    centerY = ar.ReadShort();
    viewWidth = ar.ReadShort();
    worldWidth = ar.ReadShort();
    showEditingObjects = ar.ReadByte();
    clientLeft = ar.ReadShort();
    clientTop = ar.ReadShort();
    clientRight = ar.ReadShort();
    clientBottom = ar.ReadShort();
}
