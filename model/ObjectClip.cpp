// VObject: the form's clipboard records, the detaching of its selection and the joining of points.
#include "model/ArchiveStream.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

/// The clipboard kind each level writes and reads: 1 roots, 3 points, 4 a layer, 2 polygons.
int ClipKindOfLevel(int level) {
    switch (level) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 2;
    default:
        return 0;
    }
}

/// Reads `count` references to new objects of class T that nobody owns yet; a null,
/// a repeated or an already owned object is bad class. They are claimed by the caller.
template <class T> std::vector<T*> ReadNewObjects(VArchiveStream& ar, uint32_t count) {
    ar.RequireAvailable(count, 2); // every reference takes at least its tag word
    std::vector<T*> objects;
    objects.reserve(count);
    std::unordered_set<const T*> seen;
    for (uint32_t i = 0; i < count; ++i) {
        T* object = ar.ReadObjectOf<T>();
        if (!object || !ar.IsUnclaimed(object) || !seen.insert(object).second)
            throw VStreamError(VStreamCause::BadClass);
        objects.push_back(object);
    }
    return objects;
}

/// Throws bad class unless every vertex of the polygons is one of the points.
void CheckVerticesAmong(const std::vector<VPolygon*>& polygons,
                        const std::vector<VPoint*>& points) {
    std::unordered_set<const VDrawable*> own(points.begin(), points.end());
    for (const VPolygon* polygon : polygons)
        for (const VDrawable* vertex : polygon->Points())
            if (!own.count(vertex)) throw VStreamError(VStreamCause::BadClass);
}

std::vector<VPolygon*> PolygonsOf(VLayer& layer) {
    std::vector<VPolygon*> out;
    out.reserve(layer.Polygons().GetCount());
    for (VDrawable* d : layer.Polygons())
        out.push_back(static_cast<VPolygon*>(d));
    return out;
}

/// Cell of a coordinate in the join grid (clamped far beyond any sensible coordinate).
int64_t JoinCell(double v, double width) {
    double c = std::floor(v / width);
    constexpr double kLimit = 9.0e15;            // well inside int64, beyond any sensible cell
    if (!(c > -kLimit)) return int64_t(-kLimit); // also NaN
    if (c > kLimit) return int64_t(kLimit);
    return int64_t(c);
}

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};
struct CellHash {
    size_t operator()(const CellKey& k) const {
        uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= uint64_t(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return size_t(h);
    }
};

} // namespace

bool VObject::HasSelectionAt(int level) const {
    switch (level) {
    case 0:
        return IsSelected();
    case 1:
        return points.GetSelectedCount() > 0;
    case 2:
        return layers.GetSelectedCount() > 0;
    case 3: {
        const VLayer* layer = CurrentLayer();
        return layer && layer->IsSelected() && !layer->Polygons().IsEmpty() &&
               layer->Polygons().GetHead()->IsSelected();
    }
    default:
        return false;
    }
}

bool VObject::AcceptsClipKind(int level, int kind) const {
    if (level == 0) return true;
    return level <= 3 && kind == ClipKindOfLevel(level);
}

bool VObject::CanJoin(int level) const {
    return level == 1 && points.GetSelectedCount() > 1;
}

void VObject::SerializeSelectedPoints(VArchiveStream& ar) {
    ar.WriteDword(uint32_t(points.GetSelectedCount()));
    for (const VDrawable* point : points)
        if (point->IsSelected()) ar.WriteObject(point);
}

void VObject::SelectPointsOf(const std::vector<VPolygon*>& polygons) {
    // Through the point list, so the order and the counts follow as for any selection:
    // the selected points (at the head) are deselected one by one, then the polygons'
    // points selected, the last newly selected one leading.
    while (points.GetSelectedCount() > 0 && points.GetHead()->IsSelected())
        points.Select(points.GetHead(), false);
    std::vector<VDrawable*> stray; // selected points that did not stand first
    for (VDrawable* point : points)
        if (point->IsSelected()) stray.push_back(point);
    for (VDrawable* point : stray)
        points.Select(point, false);
    for (const VPolygon* polygon : polygons)
        for (VDrawable* vertex : polygon->Points())
            if (!vertex->IsSelected()) points.Select(vertex, true);
}

bool VObject::SerializeClip(int level, VArchiveStream& ar, int& kind) {
    const int expected = ClipKindOfLevel(level);
    if (expected == 0) return false;
    if (ar.IsStoring()) {
        switch (level) {
        case 0:
            ar.WriteWord(1);
            file.SerializeName(ar);
            axis.Serialize(ar);
            ar.WriteDword(master ? master->GetSerial() : 0);
            ar.WriteShort(cloneCount);
            ar.WriteByte(quickDraw);
            ar.WriteString(name);
            SerializeBody(ar);
            break;
        case 1:
            SerializeSelectedPoints(ar);
            break;
        case 2: {
            VLayer* layer = CurrentLayer();
            if (!layer) return false;
            SelectPointsOf(PolygonsOf(*layer));
            SerializeSelectedPoints(ar);
            ar.WriteObject(layer);
            break;
        }
        case 3: {
            VLayer* layer = CurrentLayer();
            if (!layer) return false;
            std::vector<VPolygon*> chosen;
            for (VDrawable* d : layer->Polygons())
                if (d->IsSelected()) chosen.push_back(static_cast<VPolygon*>(d));
            SelectPointsOf(chosen);
            SerializeSelectedPoints(ar);
            ar.WriteDword(uint32_t(chosen.size()));
            for (VPolygon* polygon : chosen)
                ar.WriteObject(polygon);
            break;
        }
        }
        kind = expected;
        return true;
    }

    if (kind != expected) return false;
    if (level == 0) {
        // Into an empty form made for the paste.
        if (ar.ReadWord() != 1) throw VStreamError(VStreamCause::BadSchema);
        file.SerializeName(ar);
        axis.Serialize(ar);
        clipMasterSerial = ar.ReadDword();
        master = nullptr;
        cloneCount = ar.ReadShort();
        quickDraw = ar.ReadByte();
        name = ar.ReadString();
        SerializeBody(ar);
        RefreshDerived();
        return true;
    }
    if (level == 3 && !CurrentLayer()) return false; // polygons need a layer to go into

    // Everything is read and checked before the form changes; what a damaged
    // record created is deleted by the stream.
    std::vector<VPoint*> newPoints = ReadNewObjects<VPoint>(ar, ar.ReadDword());
    VLayer* newLayer = nullptr;
    std::vector<VPolygon*> newPolygons;
    if (level == 2) {
        newLayer = ar.ReadObjectOf<VLayer>();
        if (!newLayer || !ar.IsUnclaimed(newLayer)) throw VStreamError(VStreamCause::BadClass);
        newPolygons = PolygonsOf(*newLayer);
    } else if (level == 3) {
        newPolygons = ReadNewObjects<VPolygon>(ar, ar.ReadDword());
    }
    CheckVerticesAmong(newPolygons, newPoints);

    for (VPoint* point : newPoints) {
        ar.ClaimOwnership(point);
        point->SetSelected(false);
        points.AddTail(point);
        axis.UpdateWorldPosition(*point);
    }
    box.SetValid(false);
    if (newLayer) {
        ar.ClaimOwnership(newLayer);
        newLayer->SetSelected(false);
        layers.AddTail(newLayer);
        newLayer->ComposeWithParent(axis);
    }
    if (level == 3) {
        VLayer* layer = CurrentLayer();
        for (VPolygon* polygon : newPolygons) {
            ar.ClaimOwnership(polygon);
            polygon->SetSelected(false);
            layer->Polygons().AddTail(polygon);
        }
    }
    return true;
}

void VObject::DetachSelected(int level, VObList& list) {
    switch (level) {
    case 1: {
        // Each selected point goes after the polygons that use it and were not taken
        // with an earlier selected point: every polygon goes with its first selected point.
        std::unordered_map<const VDrawable*, size_t> ordinal;
        std::vector<VDrawable*> chosen;
        for (VDrawable* point : points)
            if (point->IsSelected()) {
                ordinal.emplace(point, chosen.size());
                chosen.push_back(point);
            }
        if (chosen.empty()) return;
        std::vector<std::vector<VDrawable*>> taken(chosen.size());
        std::vector<VDrawable*> removed;
        for (VDrawable* d : layers) {
            removed.clear();
            static_cast<VLayer*>(d)->Polygons().RemoveWhere(
                [&](const VDrawable* polygon) {
                    for (const VDrawable* vertex : static_cast<const VPolygon*>(polygon)->Points())
                        if (ordinal.count(vertex)) return true;
                    return false;
                },
                removed);
            for (VDrawable* polygon : removed) {
                size_t first = chosen.size();
                for (const VDrawable* vertex : static_cast<VPolygon*>(polygon)->Points())
                    if (auto found = ordinal.find(vertex); found != ordinal.end())
                        first = std::min(first, found->second);
                taken[first].push_back(polygon);
            }
        }
        removed.clear();
        points.RemoveWhere([](const VDrawable* point) { return point->IsSelected(); }, removed);
        for (size_t k = 0; k < chosen.size(); ++k) {
            for (VDrawable* polygon : taken[k])
                list.AddTail(polygon);
            list.AddTail(chosen[k]);
        }
        box.SetValid(false);
        return;
    }
    case 2:
    case 3: {
        VObList* from = &layers;
        if (level == 3) {
            VLayer* layer = CurrentLayer();
            if (!layer) return;
            from = &layer->Polygons();
        }
        std::vector<VDrawable*> removed;
        from->RemoveWhere([](const VDrawable* d) { return d->IsSelected(); }, removed);
        for (VDrawable* d : removed)
            list.AddTail(d);
        return;
    }
    default:
        return;
    }
}

void VObject::Join() {
    std::vector<VDrawable*> removed;
    JoinPoints(removed);
    for (VDrawable* point : removed)
        delete point;
}

void VObject::JoinPoints(std::vector<VDrawable*>& removed) {
    // A point is kept when no kept point before it lies within the tolerance; any
    // other point joins the last kept point before it that does. The grid finds
    // those candidates among the few cells that the tolerance box around the point
    // touches, instead of among all pairs.
    constexpr double kTolerance = 1e-05;
    constexpr double kCell = 4 * kTolerance;
    constexpr double kReach = 1.25 * kTolerance; // the box, with room for rounding
    std::unordered_map<CellKey, std::vector<std::pair<size_t, VPoint*>>, CellHash> grid;
    std::unordered_map<const VDrawable*, VPoint*> joinedTo;
    grid.reserve(points.GetCount());
    size_t index = 0;
    for (VDrawable* d : points) {
        VPoint* q = static_cast<VPoint*>(d);
        const CVector& p = q->localPosition;
        const CellKey lo{JoinCell(p.x - kReach, kCell), JoinCell(p.y - kReach, kCell),
                         JoinCell(p.z - kReach, kCell)};
        const CellKey hi{JoinCell(p.x + kReach, kCell), JoinCell(p.y + kReach, kCell),
                         JoinCell(p.z + kReach, kCell)};
        VPoint* target = nullptr;
        size_t targetIndex = 0;
        for (int64_t x = lo.x; x <= hi.x; ++x)
            for (int64_t y = lo.y; y <= hi.y; ++y)
                for (int64_t z = lo.z; z <= hi.z; ++z) {
                    auto found = grid.find(CellKey{x, y, z});
                    if (found == grid.end()) continue;
                    for (const auto& [keptIndex, kept] : found->second)
                        if ((!target || keptIndex > targetIndex) &&
                            CVector::IsWithin(kept->localPosition, p, kTolerance)) {
                            target = kept;
                            targetIndex = keptIndex;
                        }
                }
        const CellKey cell{JoinCell(p.x, kCell), JoinCell(p.y, kCell), JoinCell(p.z, kCell)};
        if (target)
            joinedTo.emplace(q, target);
        else
            grid[cell].emplace_back(index, q);
        ++index;
    }
    if (joinedTo.empty()) return;
    // Polygons that use a joined point get their vertex list again, through the
    // list's own operations, with the kept points in its place.
    std::vector<VDrawable*> ring;
    for (VDrawable* layer : layers)
        for (VDrawable* polygon : static_cast<VLayer*>(layer)->Polygons()) {
            VObList& vertices = static_cast<VPolygon*>(polygon)->Points();
            bool affected = false;
            ring.clear();
            for (VDrawable* vertex : vertices) {
                auto found = joinedTo.find(vertex);
                affected = affected || found != joinedTo.end();
                ring.push_back(found != joinedTo.end() ? found->second : vertex);
            }
            if (!affected) continue;
            for (auto it = vertices.begin(); it != vertices.end();)
                it = vertices.RemoveMember(it);
            for (VDrawable* vertex : ring)
                vertices.AddTail(vertex);
        }
    points.RemoveWhere([&](const VDrawable* point) { return joinedTo.count(point) != 0; }, removed);
    box.SetValid(false);
}
