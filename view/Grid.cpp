// The grid of a parallel view.
#include "view/Grid.h"

#include "framework/Surface.h"
#include "model/ViewTran.h"

#include <cmath>
#include <cstdint>

namespace {

// The dark blue pen marks the line with index 0 in each direction; the grey one draws the rest.
constexpr VPen kAxisLinePen{VPen::Style::Dot, 1, {0, 0, 128}};
constexpr VPen kGridLinePen{VPen::Style::Dot, 1, {128, 128, 128}};

/// The world point of a pair of plane coordinates (the third coordinate 0).
CVector PlaneToWorld(int kind, double h, double v) {
    // Swaps and signs differ by view: in the top view h = 3, v = 5 gives (5, 3, 0), in the front
    // view (0, 3, -5).
    switch (kind) {
    case VViewTran::kTop:
        return {v, h, 0.0};
    case VViewTran::kFront:
        return {0.0, h, -v};
    case VViewTran::kRight:
        return {-h, 0.0, -v};
    default:
        return {};
    }
}

} // namespace

VGridRange GridRange(int center, int viewWidth, double size) {
    const int16_t low = int16_t(center - viewWidth);
    const int16_t high = int16_t(center + viewWidth);
    // Gives the first and last line index: center 100, width 400 and size 50 span -300 to 500, so
    // -6 to 10.
    return {TruncateToShort(low / size), TruncateToShort(high / size)};
}

void DrawGrid(const VViewTran& view, double size, VSurface& surface) {
    // Written as a negation so that a NaN size is rejected along with zero and negative ones.
    if (!(size > 0.0) || view.IsCameraView()) return;
    const int width = view.GetViewWidth();
    const VGridRange hRange = GridRange(view.GetCenterX(), width, size);
    const VGridRange vRange = GridRange(view.GetCenterY(), width, size);
    // Line positions are index * size, so the world axes are exactly at index 0
    // whatever the size; the counts are bounded by the 16-bit indices.
    const double hFirst = hRange.first * size, hLast = hRange.last * size;
    const double vFirst = vRange.first * size, vLast = vRange.last * size;
    const VPen previous = surface.CurrentPen();
    auto line = [&](int index, double h1, double v1, double h2, double v2) {
        surface.SelectPen(index == 0 ? kAxisLinePen : kGridLinePen);
        const VPixel a = view.WorldToScreenPoint(PlaneToWorld(view.GetKind(), h1, v1));
        const VPixel b = view.WorldToScreenPoint(PlaneToWorld(view.GetKind(), h2, v2));
        surface.MoveTo(a.x, a.y);
        surface.LineTo(b.x, b.y);
    };
    for (int i = hRange.first; i <= hRange.last; ++i)
        line(i, i * size, vFirst, i * size, vLast);
    for (int i = vRange.first; i <= vRange.last; ++i)
        line(i, hFirst, i * size, hLast, i * size);
    surface.SelectPen(previous);
}

double SnapToGrid(double c, double size) {
    // Without a usable grid size the coordinate passes through unchanged, as does one that is not
    // finite.
    if (!(size > 0.0) || !std::isfinite(c)) return c;
    const double q = c / size;
    double n = std::trunc(q);
    // Rounds to the nearest line, with halves going towards zero. For size 5, 7.5 gives q = 1.5
    // and snaps to 5, while 7.6 gives 1.52 and snaps to 10; -7.6 snaps to -10.
    if (std::fabs(q - n) > 0.5) n += q < 0 ? -1.0 : 1.0;
    const double snapped = n * size;
    // If the multiplication overflows, the original coordinate is kept.
    return std::isfinite(snapped) ? snapped : c;
}

CVector SnapToGrid(const CVector& v, double size) {
    return {SnapToGrid(v.x, size), SnapToGrid(v.y, size), SnapToGrid(v.z, size)};
}
