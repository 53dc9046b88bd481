// Counting, writing and freeing one form's share of the tracer's scene.
#include "render/FormCopy.h"

#include "model/BoundingBox.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/PointerIndex.h"
#include "model/Polygon.h"
#include "render/Vec3Conversion.h"

#include <algorithm>

namespace {

/// The vertex number of every point of a form (its own points first, in list order,
/// then any other point a polygon uses, in the order met), as one scene copy numbers them.
class FormVertices {
public:
    explicit FormVertices(VObject& form) {
        index.Reset(form.Points().GetCount());
        for (VDrawable* d : form.Points())
            (void)Of(static_cast<VPoint*>(d));
    }
    /// The point's number, counting it in when first met.
    uint32_t Of(VPoint* p) {
        bool found = false;
        uint32_t& slot = index.Slot(p, found);
        if (!found) {
            slot = uint32_t(order.size());
            order.push_back(p);
        }
        return slot;
    }
    const std::vector<VPoint*>& Order() const { return order; }

private:
    VPointerIndex index;
    std::vector<VPoint*> order;
};

/// Deletes a list's members without handing them to the undo history: the list is
/// detached from its journal meanwhile, as an owner does before deleting it.
void DeleteMembers(VObList& list) {
    VChangeJournal* journal = list.Journal();
    list.SetJournal(nullptr);
    list.DeleteAll();
    list.SetJournal(journal);
}

} // namespace

void CountFormSlice(VFormSlice& slice) {
    VObject& form = *slice.form;
    FormVertices vertices(form);
    for (VDrawable* l : form.Layers())
        for (VDrawable* pd : static_cast<VLayer*>(l)->Polygons()) {
            const VObList& points = static_cast<VPolygon*>(pd)->Points();
            for (VDrawable* v : points)
                vertices.Of(static_cast<VPoint*>(v));
            if (points.GetCount() < 3) continue;
            ++slice.polygons;
            slice.corners += points.GetCount();
        }
    slice.vertices = vertices.Order().size();
    // The scene box needs the form's box; a form whose box is stale computes it now.
    if (!form.Box().IsValid()) form.RecomputeBounds();
}

bool UsesOwnPointsOnly(const VFormSlice& slice) {
    return slice.vertices == slice.form->Points().GetCount();
}

void WriteFormSlice(const VFormSlice& slice, VPreparedScene& geometry) {
    VObject& form = *slice.form;
    FormVertices vertices(form);
    const uint32_t base = uint32_t(slice.firstVertex);
    size_t written = 0; // vertices whose position and normal are in place
    auto writeNew = [&] {
        const std::vector<VPoint*>& order = vertices.Order();
        for (; written < order.size(); ++written) {
            geometry.positions[base + written] = ToVec3(order[written]->worldPosition);
            geometry.vertexNormals[base + written] = ToVec3(order[written]->scratch);
        }
    };
    writeNew();
    std::vector<uint32_t> corners;
    size_t polygon = slice.firstPolygon, corner = slice.firstCorner;
    uint32_t layerIndex = slice.firstLayer;
    for (VDrawable* l : form.Layers()) {
        for (VDrawable* pd : static_cast<VLayer*>(l)->Polygons()) {
            auto* p = static_cast<VPolygon*>(pd);
            corners.clear();
            for (VDrawable* v : p->Points())
                corners.push_back(base + vertices.Of(static_cast<VPoint*>(v)));
            writeNew(); // a point outside the form's list gets its place now
            if (corners.size() < 3) continue;
            VPolygonPlane plane;
            plane.normal = ToVec3(p->normal);
            plane.planeD = p->planeD;
            plane.dominantAxis = p->dominantAxis;
            plane.minU = p->minU;
            plane.maxU = p->maxU;
            plane.minV = p->minV;
            plane.maxV = p->maxV;
            geometry.SetPreparedPolygon(polygon++, uint32_t(corner), corners, layerIndex, plane);
            corner += corners.size();
        }
        ++layerIndex;
    }
}

void WriteCopiedForm(const VFormSlice& slice, const VPreparedScene& copy,
                     VPreparedScene& geometry) {
    std::copy(copy.positions.begin(), copy.positions.end(),
              geometry.positions.begin() + ptrdiff_t(slice.firstVertex));
    std::copy(copy.vertexNormals.begin(), copy.vertexNormals.end(),
              geometry.vertexNormals.begin() + ptrdiff_t(slice.firstVertex));
    const uint32_t firstVertex = uint32_t(slice.firstVertex);
    std::transform(copy.cornerVertex.begin(), copy.cornerVertex.end(),
                   geometry.cornerVertex.begin() + ptrdiff_t(slice.firstCorner),
                   [firstVertex](uint32_t v) { return firstVertex + v; });
    const uint32_t firstCorner = uint32_t(slice.firstCorner);
    std::transform(copy.polygons.begin(), copy.polygons.end(),
                   geometry.polygons.begin() + ptrdiff_t(slice.firstPolygon),
                   [&](VPreparedPolygon p) {
                       p.firstCorner += firstCorner;
                       p.layer += slice.firstLayer;
                       return p;
                   });
}

void AddFormBoxPoints(VObject& form, std::vector<VVec3>& points) {
    VBoundingBox& box = form.Box();
    if (!box.IsValid()) form.RecomputeBounds();
    if (box.Maximum().x < box.Minimum().x) return; // an empty form
    for (int k = 0; k < VBoundingBox::kCornerCount; ++k)
        points.push_back(ToVec3(box.Corner(k).worldPosition));
}

void ReleaseFormMesh(VObject& form) {
    for (VDrawable* l : form.Layers()) // polygons first: they refer to the points
        DeleteMembers(static_cast<VLayer*>(l)->Polygons());
    DeleteMembers(form.Points());
}
