// VObject editing: moving, turning and scaling the form's frame and its elements, the fan
// split of polygons made non-planar, adding elements and selecting a polygon's points.
#include "model/Object.h"

#include "model/ChangeJournal.h"
#include "model/Layer.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/ViewTran.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {
/// A vector the transforms accept: every component finite, each bounded by
/// the coordinate limit. False (and nothing changes) for a non-finite one.
bool Admissible(const CVector& v, CVector& out) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    auto bound = [](double c) { return std::clamp(c, -kCoordinateLimit, kCoordinateLimit); };
    out.Set(bound(v.x), bound(v.y), bound(v.z));
    return true;
}

/// A frame's scale must keep its inverse finite: no component (nearly) zero.
bool AdmissibleScale(const CVector& v, CVector& out) {
    if (!Admissible(v, out)) return false;
    constexpr double kSmallest = 1e-12;
    return std::fabs(out.x) >= kSmallest && std::fabs(out.y) >= kSmallest &&
           std::fabs(out.z) >= kSmallest;
}
} // namespace

void VObject::Touch(VDrawable* item) {
    if (VChangeJournal* journal = points.Journal()) journal->Touch(item);
}

void VObject::RecomputeFromAxis() {
    for (VDrawable* point : points)
        axis.UpdateWorldPosition(*static_cast<VPoint*>(point));
    for (VDrawable* layer : layers)
        static_cast<VLayer*>(layer)->ComposeWithParent(axis);
    box.SetValid(false);
}

void VObject::MoveAt(int level, VDrawable* element, const CVector& v) {
    CVector p;
    if (!Admissible(v, p)) return;
    if (level == 0) {
        Touch(this);
        SetPosition(p);
        return;
    }
    if (!element) return;
    if (level == 1 || level == 2) {
        Touch(element);
        element->SetPosition(p);
    }
    box.SetValid(false); // a polygon's SetPosition does nothing
}

void VObject::MoveAtDone(int level, VDrawable* element, const CVector& v) {
    CVector p;
    if (!Admissible(v, p)) return;
    switch (level) {
    case 0:
        Touch(this);
        SetPosition(p);
        RecomputeFromAxis();
        return;
    case 1: {
        if (!element) return;
        VPoint* point = static_cast<VPoint*>(element);
        Touch(point);
        point->SetPosition(p);
        axis.UpdateLocalPosition(*point);
        box.SetValid(false);
        if (deferSplits)
            deferredSplits.push_back(point);
        else
            SplitNonPlanarWith(point);
        return;
    }
    case 2: {
        if (!element) return;
        VLayer* layer = static_cast<VLayer*>(element);
        Touch(layer);
        layer->SetPosition(p);
        layer->DecomposeFromParent(axis);
        box.SetValid(false);
        return;
    }
    default:
        box.SetValid(false);
        return;
    }
}

void VObject::RotateAt(int level, VDrawable* element, const CVector& v) {
    CVector r;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
    r = v;
    if (level == 0) {
        Touch(this);
        axis.SetRotation(r);
        box.UpdateWorldPositions(axis);
        return;
    }
    if (element && level == 1) {
        VPoint* point = static_cast<VPoint*>(element);
        Touch(point);
        point->SetRotation(r);
        CVector local;
        if (Admissible(point->localPosition, local)) point->localPosition = local;
        axis.UpdateWorldPosition(*point);
    } else if (element && level == 2) {
        Touch(element);
        element->SetRotation(r);
    }
    box.SetValid(false);
}

void VObject::RotateAtDone(int level, VDrawable* element, const CVector& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
    switch (level) {
    case 0:
        Touch(this);
        axis.SetRotation(v);
        RecomputeFromAxis();
        return;
    case 1:
        if (!element) return;
        RotateAt(level, element, v);
        MoveAtDone(level, element, element->GetPosition());
        return;
    case 2:
        if (!element) return;
        Touch(element);
        element->SetRotation(v);
        static_cast<VLayer*>(element)->DecomposeFromParent(axis);
        box.SetValid(false);
        return;
    default:
        return;
    }
}

void VObject::ScaleAt(int level, VDrawable* element, const CVector& v) {
    CVector s;
    if (level == 0) {
        if (!AdmissibleScale(v, s)) return;
        Touch(this);
        axis.SetScale(s);
        box.UpdateWorldPositions(axis);
        return;
    }
    if (element && level == 1) {
        if (!Admissible(v, s)) return;
        VPoint* point = static_cast<VPoint*>(element);
        Touch(point);
        point->SetScale(s);
        axis.UpdateWorldPosition(*point);
    } else if (element && level == 2) {
        if (!AdmissibleScale(v, s)) return;
        Touch(element);
        element->SetScale(s);
    }
    box.SetValid(false);
}

void VObject::ScaleAtDone(int level, VDrawable* element, const CVector& v) {
    CVector s;
    switch (level) {
    case 0:
        if (!AdmissibleScale(v, s)) return;
        Touch(this);
        axis.SetScale(s);
        RecomputeFromAxis();
        return;
    case 1:
        if (!element) return;
        ScaleAt(level, element, v);
        MoveAtDone(level, element, element->GetPosition());
        return;
    case 2:
        if (!element || !AdmissibleScale(v, s)) return;
        Touch(element);
        element->SetScale(s);
        static_cast<VLayer*>(element)->DecomposeFromParent(axis);
        box.SetValid(false);
        return;
    default:
        return;
    }
}

namespace {
/// Splits a polygon of more than three points into the fan (a, b1, b2), ...,
/// (a, bk-1, bk): all but the last triangle are new polygons (marked, added to
/// `made`), the last one reuses the polygon's own object.
void SplitIntoFan(VPolygon& polygon, std::vector<VPolygon*>& made) {
    std::vector<VPoint*> ring;
    for (VDrawable* q : polygon.Points())
        ring.push_back(static_cast<VPoint*>(q));
    for (size_t i = 1; i + 2 < ring.size(); ++i) {
        VPolygon* triangle = new VPolygon;
        triangle->AddPoint(ring[0]);
        triangle->AddPoint(ring[i]);
        triangle->AddPoint(ring[i + 1]);
        triangle->SetMarked(true);
        made.push_back(triangle);
    }
    polygon.Points().RemoveAll();
    polygon.AddPoint(ring[0]);
    polygon.AddPoint(ring[ring.size() - 2]);
    polygon.AddPoint(ring[ring.size() - 1]);
}
} // namespace

size_t VObject::SplitNonPlanarWith(const VPoint* point) {
    size_t split = 0;
    for (VDrawable* d : layers) {
        VLayer* layer = static_cast<VLayer*>(d);
        std::vector<VPolygon*> made;
        for (VDrawable* p : layer->Polygons()) {
            VPolygon* polygon = static_cast<VPolygon*>(p);
            // Three points are always planar; fewer cannot make a fan (such
            // polygons come from damaged files) and are left as they are.
            if (polygon->Points().GetCount() <= 3 || !polygon->Contains(point)) continue;
            if (polygon->IsPlanar()) continue;
            SplitIntoFan(*polygon, made);
            ++split;
        }
        for (VPolygon* triangle : made)
            layer->AddPolygon(triangle);
    }
    return split;
}

void VObject::EndCommits() {
    deferSplits = false;
    const std::vector<const VPoint*> points = std::move(deferredSplits);
    deferredSplits.clear();
    if (points.empty()) return;
    // One SplitNonPlanarWith per committed point, in commit order, splits each
    // non-planar polygon at the first point of it committed, layer by layer,
    // and appends the triangles of each point's splits in polygon order. The
    // same in one pass over the polygons:
    std::unordered_map<const VDrawable*, size_t> order;
    for (const VPoint* point : points)
        order.try_emplace(point, order.size());
    for (VDrawable* d : layers) {
        VLayer* layer = static_cast<VLayer*>(d);
        std::vector<std::pair<size_t, VPolygon*>> reached; // first point, polygon
        for (VDrawable* p : layer->Polygons()) {
            VPolygon* polygon = static_cast<VPolygon*>(p);
            if (polygon->Points().GetCount() <= 3) continue;
            size_t first = order.size();
            for (const VDrawable* q : polygon->Points())
                if (auto it = order.find(q); it != order.end()) first = std::min(first, it->second);
            if (first < order.size()) reached.emplace_back(first, polygon);
        }
        std::stable_sort(reached.begin(), reached.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<VPolygon*> made;
        for (const auto& [first, polygon] : reached)
            if (!polygon->IsPlanar()) SplitIntoFan(*polygon, made);
        for (VPolygon* triangle : made)
            layer->AddPolygon(triangle);
    }
}

bool VObject::CanEditAt(int target, int current) const {
    if (IsClone()) return false;
    if (current == 0 && !IsSelected()) return false;
    if (target != 3) return true;
    if (current == 3) return true;
    return current == 2 && layers.GetSelectedCount() > 0;
}

void VObject::SelectPolygonPoints(int level, VPolygon* polygon) {
    if (level != 3 || !polygon) return;
    // Selecting reorders the form's point list, never the polygon's ring.
    std::vector<VDrawable*> ring(polygon->Points().begin(), polygon->Points().end());
    for (VDrawable* point : ring)
        if (points.Contains(point)) points.Select(point, true);
}

namespace {
/// The position moved onto the plane through the origin parallel to the view
/// plane: the coordinate the view does not show becomes the origin's.
CVector OntoViewPlane(const CVector& w, const CVector& origin, const VViewTran& view) {
    CVector p = w;
    switch (view.GetKind()) {
    case VViewTran::kTop:
        p.z = origin.z;
        break;
    case VViewTran::kFront:
        p.x = origin.x;
        break;
    case VViewTran::kRight:
        p.y = origin.y;
        break;
    default:
        break;
    }
    return p;
}
} // namespace

VDrawable* VObject::AddElement(const CVector& w, int level, VPolygon* pending,
                               const VViewTran& view) {
    CVector at;
    if (!Admissible(w, at)) return nullptr;
    auto addPoint = [&](const CVector& world) {
        VPoint* point = new VPoint;
        point->worldPosition = world;
        axis.UpdateLocalPosition(*point);
        AddPoint(point);
        points.Select(point, true);
        return point;
    };
    switch (level) {
    case 1:
        return addPoint(OntoViewPlane(at, axis.GetPosition(), view));
    case 2: {
        VLayer* layer = new VLayer;
        AddLayer(layer);
        layer->ComposeWithParent(axis);
        layer->SetPosition(at);
        layer->DecomposeFromParent(axis);
        layers.Select(layer, true);
        return layer;
    }
    case 3: {
        VLayer* layer = CurrentLayer();
        if (!pending) {
            if (!layer) return nullptr; // a form without layers has nowhere to put a polygon
            pending = new VPolygon;
            layer->AddPolygon(pending);
            layer->Polygons().Select(pending, true);
        }
        CVector onPlane = OntoViewPlane(at, axis.GetPosition(), view);
        VPoint* vertex = nullptr;
        for (VDrawable* d : points)
            if (view.IsNear(d->GetPosition(), onPlane) >= 0.0) {
                vertex = static_cast<VPoint*>(d);
                break;
            }
        if (!vertex) vertex = addPoint(onPlane);
        pending->AddPoint(vertex);
        return pending;
    }
    default:
        return nullptr;
    }
}
