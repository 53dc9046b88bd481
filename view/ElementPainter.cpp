// The element painter: wireframe drawing of every scene element and of its markers.
#include "view/ElementPainter.h"

#include "framework/Surface.h"
#include "model/Axis.h"
#include "model/BoundingBox.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/ObList.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

/// The element classes the painter draws in their own way; every other drawable draws
/// nothing and has the default marker.
enum class VElementKind { Other, Form, Layer, Axis, Box, Camera, Light, Polygon };

/// The most derived of the painter's classes the element belongs to.
VElementKind KindOf(const VDrawable& item) {
    static const struct {
        const VClassInfo* info;
        VElementKind kind;
    } kinds[] = {
        {&VObject::classInfo, VElementKind::Form},
        {&VLayer::classInfo, VElementKind::Layer},
        {&VAxis::classInfo, VElementKind::Axis},
        {&VBoundingBox::classInfo, VElementKind::Box},
        {&VCamera::classInfo, VElementKind::Camera},
        {&VLight::classInfo, VElementKind::Light},
        {&VPolygon::classInfo, VElementKind::Polygon},
    };
    // Walks from the element's own class towards its bases, so the nearest listed class wins
    // whatever the order of the table. A layer, which is also an axis, is therefore found as Layer
    // before the walk reaches VAxis.
    for (const VClassInfo* c = &item.GetRuntimeClass(); c; c = c->base)
        for (const auto& k : kinds)
            if (c == k.info) return k.kind;
    return VElementKind::Other;
}

/// Three labelled arms of a placement frame (a form's or a layer's).
void DrawAxis(VAxis& axis, const VViewTran& view, VSurface& surface, int mode) {
    // Resolved before the visibility test, so this step also happens in a view that then draws
    // nothing.
    mode = axis.ResolveDrawMode(mode);
    if (!view.IsParallel() && !view.ShowsEditingObjects()) return;
    VPen previous = view.SelectDrawPen(surface, mode, axis.AxisPenKind());
    surface.SetTextAlign({VTextAlign::Horizontal::Center, VTextAlign::Vertical::Baseline});
    const double length = axis.ArmLength();
    // The zero vector in the frame's own coordinates is its origin, from which the three arms
    // start.
    const VPixel origin = view.WorldToScreenPoint(view.ToViewSpace(axis.ToWorld(CVector())));
    const CVector arms[3] = {{length, 0, 0}, {0, length, 0}, {0, 0, length}};
    const char* labels[3] = {"x", "y", "z"};
    // Uses the resolved mode, so a repeat of a rubber mode leaves out the letters too.
    const bool labelled = mode != kDrawRubber && mode != kDrawRubberBox;
    for (int i = 0; i < 3; ++i) {
        VPixel end = view.WorldToScreenPoint(view.ToViewSpace(axis.ToWorld(arms[i])));
        surface.MoveTo(origin.x, origin.y);
        surface.LineTo(end.x, end.y);
        if (labelled) surface.TextOut(end.x, end.y, labels[i]);
    }
    surface.SelectPen(previous);
}

/// A form's box: twelve edges, each drawn once even where edges coincide on the screen.
void DrawBox(VBoundingBox& box, const VViewTran& view, VSurface& surface, int mode) {
    // The box neither resolves the repeat mode nor remembers one: an unresolved
    // repeat selects the black pen and leaves the raster operation as it was.
    if (box.IsEmpty()) return;
    struct Edge {
        int16_t x1, y1, x2, y2;
        bool visible;
    };
    constexpr int corners = VBoundingBox::kCornerCount, edgeCount = VBoundingBox::kEdgeCount;
    double h[corners], v[corners];
    // The corners stay in floating point until the ends of each edge are ordered; only then are
    // they cut to 16 bits. In a Camera view DrawFormPart fills the corners' scratch positions
    // before calling here.
    for (int i = 0; i < corners; ++i)
        view.WorldToScreen(box.Corner(i), h[i], v[i]);
    Edge edges[edgeCount];
    for (int e = 0; e < edgeCount; ++e) {
        int a = VBoundingBox::kEdges[size_t(e)][0], b = VBoundingBox::kEdges[size_t(e)][1];
        // The end with the smaller x first; on equal x the one with the larger y
        // (and on equal points the edge's second corner).
        bool secondFirst = h[b] < h[a] || (h[b] == h[a] && v[b] >= v[a]);
        // A fixed order of the ends lets edges be compared end by end, even if the table names
        // their corners in opposite directions. For a = (10, 4) and b = (10, 9) the x values are
        // equal and b has the larger y, so the edge runs from (10, 9) to (10, 4).
        int first = secondFirst ? b : a, second = secondFirst ? a : b;
        edges[e] = {TruncateToShort(h[first]), TruncateToShort(v[first]),
                    TruncateToShort(h[second]), TruncateToShort(v[second]), true};
    }
    VPen previous = view.SelectDrawPen(surface, mode, kPenBlack);
    for (int e = 0; e < edgeCount; ++e) {
        Edge& edge = edges[e];
        // A hidden edge hides no others. With parallel edges at x = 10, 11 and 12 that otherwise
        // match, the first hides the second, and the third is still drawn because it is 2 pixels
        // from the first.
        if (!edge.visible) continue;
        for (int later = e + 1; later < edgeCount; ++later) {
            Edge& other = edges[later];
            // All four coordinates must agree within one pixel, which absorbs differences left by
            // cutting to whole pixels. Edges (10, 9)-(10, 4) and (11, 9)-(10, 5) count as one; a
            // difference of 2 in a single coordinate keeps both.
            if (std::abs(other.x1 - edge.x1) <= 1 && std::abs(other.y1 - edge.y1) <= 1 &&
                std::abs(other.x2 - edge.x2) <= 1 && std::abs(other.y2 - edge.y2) <= 1)
                other.visible = false;
        }
        surface.MoveTo(edge.x1, edge.y1);
        surface.LineTo(edge.x2, edge.y2);
    }
    surface.SelectPen(previous);
}

/// A camera: lines from the eye to its look and up points, with their letters.
void DrawCamera(VCamera& camera, const VViewTran& view, VSurface& surface, int mode) {
    mode = camera.ResolveDrawMode(mode);
    // A Camera view shows other cameras only along with the editing objects, and leaves out the
    // one it looks through in any case. Parallel views pass this test.
    if (view.IsCameraView() && (!view.ShowsEditingObjects() || view.GetCamera() == &camera)) return;
    VPen previous = view.SelectDrawPen(surface, mode, kPenGrey);
    const VPixel e = view.WorldToScreenPoint(view.ToViewSpace(camera.Eye().worldPosition));
    const VPixel l = view.WorldToScreenPoint(view.ToViewSpace(camera.Look().worldPosition));
    const VPixel u = view.WorldToScreenPoint(view.ToViewSpace(camera.Up().worldPosition));
    surface.MoveTo(e.x, e.y);
    surface.LineTo(l.x, l.y);
    // Both lines start at the eye, so the position must be moved back after the first.
    surface.MoveTo(e.x, e.y);
    surface.LineTo(u.x, u.y);
    if (mode != kDrawRubber && mode != kDrawRubberBox) {
        surface.SetTextAlign({VTextAlign::Horizontal::Center, VTextAlign::Vertical::Baseline});
        surface.TextOut(e.x, e.y, "C");
        surface.TextOut(l.x, l.y, "*");
        surface.TextOut(u.x, u.y, "U");
    }
    surface.SelectPen(previous);
}

/// A light: its six-segment symbol, leaving out segments that coincide on the screen.
void DrawLight(VLight& light, const VViewTran& view, VSurface& surface, int mode) {
    mode = light.ResolveDrawMode(mode);
    if (!view.IsParallel() && !view.ShowsEditingObjects()) return;
    // The symbol's frame belongs to the light and keeps its position between draws, which is why
    // it is compared with the light before use.
    VAxis& glyphAxis = light.GlyphAxis();
    // Moved only when the light moved: views drawn side by side then only read it.
    if (glyphAxis.GetPosition() != light.Position().worldPosition)
        glyphAxis.SetPosition(light.Position().worldPosition);
    VPen previous = view.SelectDrawPen(surface, mode, kPenOlive);
    const auto& glyph = VLight::kGlyph;
    std::array<std::array<VPixel, 2>, VLight::kGlyph.size()> pixels;
    for (size_t i = 0; i < glyph.size(); ++i) {
        // Segment ends are given in the symbol frame's coordinates and go through world and view
        // space to pixels. All are projected first because the next loop compares each segment
        // with the rest.
        pixels[i][0] = view.WorldToScreenPoint(view.ToViewSpace(glyphAxis.ToWorld(glyph[i].from)));
        pixels[i][1] = view.WorldToScreenPoint(view.ToViewSpace(glyphAxis.ToWorld(glyph[i].to)));
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        bool coincides = false;
        // Only an exact match of both ends in the same order counts, unlike the one-pixel
        // tolerance of DrawBox. Every segment of a matching group is dropped, so two equal
        // segments leave no line at all.
        for (size_t j = 0; j < pixels.size(); ++j)
            if (j != i && pixels[j] == pixels[i]) coincides = true;
        if (coincides) continue;
        surface.MoveTo(pixels[i][0].x, pixels[i][0].y);
        surface.LineTo(pixels[i][1].x, pixels[i][1].y);
    }
    surface.SelectPen(previous);
}

/// A polygon: its closed outline, clipped at the lens plane in Camera views.
void DrawPolygon(VPolygon& polygon, const VViewTran& view, VSurface& surface, int mode) {
    // The remembered mode is read before ResolveDrawMode is called, so a repeated erase returns
    // without resolving, selecting a pen or drawing.
    if (mode == kDrawRepeat) {
        mode = polygon.LastDrawMode();
        // A polygon last erased stays invisible until something draws it in another mode.
        if (mode == kDrawErase) return;
    }
    mode = polygon.ResolveDrawMode(mode);
    VObList& points = polygon.Points();
    // Must precede the code below: GetHead, the iterator step past begin and back() all need at
    // least one point.
    if (points.IsEmpty()) return;
    VPen previous = view.SelectDrawPen(surface, mode, kPenBlack);
    if (view.IsParallel()) {
        VPixel first = view.WorldToScreenPoint(*static_cast<VPoint*>(points.GetHead()));
        surface.MoveTo(first.x, first.y);
        for (auto it = std::next(points.begin()); it != points.end(); ++it) {
            VPixel p = view.WorldToScreenPoint(*static_cast<VPoint*>(*it));
            surface.LineTo(p.x, p.y);
        }
        // Returns to the saved first pixel to close the outline; a polygon with one point gets
        // just this line.
        surface.LineTo(first.x, first.y);
    } else {
        const VCamera& camera = *view.GetCamera();
        // Camera-space positions kept here, not in the shared points: pieces of a form are
        // drawn side by side.
        thread_local std::vector<CVector> inCamera;
        // The buffer outlives the call to reuse its memory, so the previous polygon's points must
        // be removed first. Each thread has its own.
        inCamera.clear();
        for (VDrawable* d : points)
            inCamera.push_back(camera.ToCameraSpace(static_cast<VPoint*>(d)->worldPosition));
        const double f = camera.LensDistance();
        bool started = false;
        auto emit = [&](const CVector& c) {
            VPixel p = view.WorldToScreenPoint(c);
            if (started) {
                surface.LineTo(p.x, p.y);
            } else {
                surface.MoveTo(p.x, p.y);
                started = true;
            }
        };
        // Beginning with the last point turns the closing edge into the loop's first step. The
        // references into the buffer stay valid because nothing is added to it from here on.
        const CVector& last = inCamera.back();
        if (last.z > f) emit(last);
        const CVector* before = &last;
        for (const CVector& q : inCamera) {
            const CVector& p = *before;
            // An edge with its ends on different sides of f yields its crossing point. With f = 2,
            // p.z = 1 and q.z = 5 the factor is (2 - 1) / (5 - 1) = 0.25, so the point has z = 2.
            // The sides differ only if the z values differ, so the divisor is not zero.
            if ((p.z > f) != (q.z > f)) emit(p + (q - p) * ((f - p.z) / (q.z - p.z)));
            // A point exactly at f counts as behind; it appears only as the crossing of an edge
            // that leads to a point in front.
            if (q.z > f) emit(q);
            before = &q;
        }
    }
    surface.SelectPen(previous);
}

/// The default marker: a 5-pixel square at the element's position, red when selected.
void DrawMarker(VDrawable& item, const VViewTran& view, VSurface& surface, int mode) {
    mode = item.ResolveHandleMode(mode);
    if (view.IsCameraView()) return;
    // HitsMarker takes its position from the same function; keep both on it, or clicks will miss
    // the drawn square.
    VPixel p = VElementPainter::MarkerPosition(item, view);
    VPen previous = view.SelectDrawPen(surface, mode, item.IsSelected() ? kPenRed : kPenBlack);
    // Rubber and outline modes draw the square with the pen and the others fill it. Both use the
    // same bounds, from 2 pixels before the position up to, but not including, 3 after it.
    if (mode == kDrawRubber || mode == kDrawRubberBox || mode == kDrawOutline)
        surface.Rectangle(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
    else
        surface.FillRect(p.x - 2, p.y - 2, p.x + 3, p.y + 3, surface.CurrentBrush());
    surface.SelectPen(previous);
}

} // namespace

// A point has one scratch position, so this replaces what an earlier camera left there. Call it
// again for each camera, and finish it before parts of the form are drawn side by side.
void PutInCameraSpace(VObject& form, const VCamera& camera) {
    for (VDrawable* d : form.Points()) {
        VPoint* point = static_cast<VPoint*>(d);
        point->scratch = camera.ToCameraSpace(point->worldPosition);
    }
}

void PrepareConcurrentDraw(const VObList& roots) {
    for (VDrawable* root : roots) {
        switch (KindOf(*root)) {
        case VElementKind::Form: {
            auto& form = static_cast<VObject&>(*root);
            // Done even for a form that will draw its polygons, because quick draw or plain mode
            // would otherwise compute the box during drawing.
            if (!form.Box().IsValid()) form.RecomputeBounds();
            break;
        }
        case VElementKind::Light: {
            auto& light = static_cast<VLight&>(*root);
            // The same test as in DrawLight, which then finds the positions equal and leaves the
            // frame unwritten.
            if (light.GlyphAxis().GetPosition() != light.Position().worldPosition)
                light.GlyphAxis().SetPosition(light.Position().worldPosition);
            break;
        }
        default:
            break;
        }
    }
}

const VElementPainter& ElementPainter() {
    // Created once on first use, which the language keeps safe between threads, and shared as
    // const by every caller.
    static const VElementPainter painter;
    return painter;
}

VPixel VElementPainter::MarkerPosition(const VDrawable& item, const VViewTran& view) {
    // The world position is projected without ToViewSpace, so the result is meant for parallel
    // views; DrawMarker and HitsMarker both return early in Camera views.
    return view.WorldToScreenPoint(item.GetPosition());
}

bool VElementPainter::HitsMarker(const VDrawable& item, const VViewTran& view, VPixel pixel) {
    if (view.IsCameraView()) return false;
    const VPixel p = MarkerPosition(item, view);
    // The upper bounds are exclusive, as in DrawMarker: a marker at x = 10 takes clicks at x = 8
    // to 12.
    return pixel.x >= p.x - 2 && pixel.x < p.x + 3 && pixel.y >= p.y - 2 && pixel.y < p.y + 3;
}

void VElementPainter::DrawForm(VObject& form, const VViewTran& view, VSurface& surface,
                               int mode) const {
    // The full range makes DrawFormPart draw the frame and, in a Camera view, prepare the points
    // itself.
    DrawFormPart(form, view, surface, mode, 0, form.PolygonCount());
}

void VElementPainter::DrawFormPart(VObject& form, const VViewTran& view, VSurface& surface,
                                   int mode, size_t firstPolygon, size_t endPolygon) const {
    // The resolved mode only decides between box and polygons; the calls below still receive the
    // original one.
    const int resolved = form.ResolveDrawMode(mode);
    const bool asBox = resolved == kDrawRubberBox || resolved == kDrawPlain || form.GetQuickDraw();
    VBoundingBox& box = form.Box();
    if (asBox && !box.IsValid()) form.RecomputeBounds();
    if (view.IsCameraView()) {
        const VCamera& camera = *view.GetCamera();
        // Only a range covering the whole form writes the points. A form without polygons also
        // counts as whole.
        if (firstPolygon == 0 && endPolygon >= form.PolygonCount()) PutInCameraSpace(form, camera);
        if (asBox)
            for (int i = 0; i < VBoundingBox::kCornerCount; ++i)
                box.Corner(i).scratch = camera.ToCameraSpace(box.Corner(i).worldPosition);
    }
    // The frame, the box and the polygons get the mode as received, so a repeat
    // lets each of them use the mode it remembers.
    if (firstPolygon == 0) {
        DrawAxis(form.Axis(), view, surface, mode);
        if (asBox) DrawBox(box, view, surface, mode);
    }
    // A form drawn as a box shows no polygons, so its parts that start after polygon 0 draw
    // nothing.
    if (asBox) return;
    // Both counters are unsigned, so a reversed range is turned into zero instead of wrapping to a
    // huge count. For layers of 3 and 4 polygons and the part [5, 7), skip starts at 5 and left at
    // 2; the first layer lowers skip to 2, and the second draws its polygons 2 and 3.
    size_t skip = firstPolygon, left = endPolygon > firstPolygon ? endPolygon - firstPolygon : 0;
    for (VDrawable* layer : form.Layers()) {
        if (left == 0) break;
        VObList& polygons = static_cast<VLayer*>(layer)->Polygons();
        if (skip >= polygons.GetCount()) {
            skip -= polygons.GetCount();
            continue;
        }
        for (auto it = std::next(polygons.begin(), std::ptrdiff_t(skip));
             it != polygons.end() && left > 0; ++it, --left)
            DrawPolygon(*static_cast<VPolygon*>(*it), view, surface, mode);
        // The offset applies only to the layer where the part begins; later layers are drawn from
        // their first polygon.
        skip = 0;
    }
}

void VElementPainter::Draw(VDrawable& item, const VViewTran& view, VSurface& surface,
                           int mode) const {
    switch (KindOf(item)) {
    case VElementKind::Form:
        DrawForm(static_cast<VObject&>(item), view, surface, mode);
        break;
    case VElementKind::Layer:
        // Only the polygons belong to the layer's drawing; its frame appears with its marker in
        // DrawHandle.
        for (VDrawable* polygon : static_cast<VLayer&>(item).Polygons())
            DrawPolygon(*static_cast<VPolygon*>(polygon), view, surface, mode);
        break;
    case VElementKind::Axis:
        DrawAxis(static_cast<VAxis&>(item), view, surface, mode);
        break;
    case VElementKind::Box:
        DrawBox(static_cast<VBoundingBox&>(item), view, surface, mode);
        break;
    case VElementKind::Camera:
        DrawCamera(static_cast<VCamera&>(item), view, surface, mode);
        break;
    case VElementKind::Light:
        DrawLight(static_cast<VLight&>(item), view, surface, mode);
        break;
    case VElementKind::Polygon:
        DrawPolygon(static_cast<VPolygon&>(item), view, surface, mode);
        break;
    case VElementKind::Other:
        break;
    }
}

void VElementPainter::DrawHandle(VDrawable& item, const VViewTran& view, VSurface& surface,
                                 int mode) const {
    switch (KindOf(item)) {
    case VElementKind::Form:
        // A form is marked through its frame, so the axis supplies the position, the selection
        // colour and the marker mode.
        DrawMarker(static_cast<VObject&>(item).Axis(), view, surface, mode);
        break;
    case VElementKind::Layer:
        // The layer's frame, then its marker at its origin.
        DrawAxis(static_cast<VLayer&>(item), view, surface, mode);
        DrawMarker(item, view, surface, mode);
        break;
    case VElementKind::Camera: {
        auto& camera = static_cast<VCamera&>(item);
        // Resolved once on the camera, so a repeat follows the camera's mode and not one kept by
        // each of its three points.
        mode = camera.ResolveHandleMode(mode);
        DrawMarker(camera.Eye(), view, surface, mode);
        DrawMarker(camera.Up(), view, surface, mode);
        DrawMarker(camera.Look(), view, surface, mode);
        break;
    }
    case VElementKind::Polygon: {
        // Unless erasing, the grey markers of its points; then its own at its centre.
        auto& polygon = static_cast<VPolygon&>(item);
        mode = polygon.ResolveHandleMode(mode);
        // Erasing skips the points and removes only the polygon's own marker. The points get a
        // fixed outline mode, not the polygon's.
        if (mode != kDrawErase)
            for (VDrawable* p : polygon.Points())
                DrawMarker(*p, view, surface, kDrawOutline);
        DrawMarker(polygon, view, surface, mode);
        break;
    }
    default:
        DrawMarker(item, view, surface, mode);
        break;
    }
}

void VElementPainter::DrawLevel(VRoot& root, int level, const VViewTran& view, VSurface& surface,
                                int mode) const {
    // Roots other than forms have no partial redraw and are drawn whole at any level.
    if (KindOf(root) != VElementKind::Form || level == 0) {
        Draw(root, view, surface, mode);
        return;
    }
    // This tests the mode as received, so a repeat passes even if the last mode was a rubber one.
    // For a form, levels other than 0 and 1 draw nothing here.
    if (level != 1 || mode == kDrawRubber || mode == kDrawRubberBox) return;
    for (VDrawable* layer : static_cast<VObject&>(root).Layers())
        for (VDrawable* d : static_cast<VLayer*>(layer)->Polygons())
            if (static_cast<VPolygon*>(d)->IsMarked())
                DrawPolygon(*static_cast<VPolygon*>(d), view, surface, mode);
}

void VElementPainter::DrawLevelHandles(VRoot& root, int level, const VViewTran& view,
                                       VSurface& surface, int mode) const {
    if (KindOf(root) == VElementKind::Form && level == 3) {
        // Point markers are outlined in every mode but erase, which must pass through so that they
        // can be removed.
        const int pointMode = mode == kDrawErase ? kDrawErase : kDrawOutline;
        for (VDrawable* point : static_cast<VObject&>(root).Points())
            DrawHandle(*point, view, surface, pointMode);
    }
    VObList* list = root.GetLevelList(level);
    // A level without a list ends here, after any point markers of level 3 have been drawn.
    if (!list) return;
    for (VDrawable* element : *list)
        DrawHandle(*element, view, surface, mode);
}
