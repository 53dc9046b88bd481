// Building the tracer's scene from the workspace's forms, materials and lights.
#include "render/WorkspaceScene.h"

#include "framework/ParallelFor.h"
#include "material/MaterialDoc.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/PointerIndex.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"
#include "render/settings/Environment.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <malloc.h>

namespace {

CVector Cv(const VVec3& v) {
    return {v.x, v.y, v.z};
}

/// A material's textures as the shader sees them.
class VMaterialTextures : public VSurfaceTextures {
public:
    VMaterialTextures(const CMaterialDoc& material, VLayer& layer)
        : material(material), layer(layer) {}
    void Apply(const VVec3& point, const VVec3& normal, VVec3& colour, VVec3& filter,
               VVec3& reflect, VVec3& normalOut) const override {
        CVector c, f, r, n;
        material.ApplyTextures(&layer, Cv(point), Cv(normal), c, f, r, n);
        colour = ToVec3(c);
        filter = ToVec3(f);
        reflect = ToVec3(r);
        normalOut = ToVec3(n);
    }

private:
    const CMaterialDoc& material;
    VLayer& layer;
};

} // namespace

namespace {
bool IsLight(const VDrawable* root) {
    return root->IsKindOf(VLight::classInfo);
}
} // namespace

bool CollectLights(CVeltraxDoc& workspace) {
    VObList& lights = workspace.RenderLights();
    lights.RemoveAll();
    for (VDrawable* root : workspace.Roots())
        if (IsLight(root)) lights.AddTail(root);
    return !lights.IsEmpty();
}

bool HasLights(const CVeltraxDoc& workspace) {
    return std::any_of(workspace.Roots().begin(), workspace.Roots().end(), IsLight);
}

VShadingSettings ShadingSettingsOf(const CEnvironment& e, int depthLimit) {
    VShadingSettings s;
    s.ambientLight = ToVec3(e.ambientLight);
    s.fogColor = ToVec3(e.fogColor);
    s.fog = e.fog;
    s.shadows = e.shadows != 0;
    s.depthLimit = depthLimit;
    s.sky = e.GetSkyParameters();
    return s;
}

namespace {

/// Where one form's data goes in the tracer's arrays, and how much of it there is.
struct FormSlice {
    VObject* form = nullptr;
    uint32_t firstLayer = 0;
    size_t firstVertex = 0, firstPolygon = 0, firstCorner = 0;
    size_t vertices = 0, polygons = 0, corners = 0;
};

/// The vertex number of every point of a form (its own points first, in list order,
/// then any other point a polygon uses, in the order met), as one scene copy numbers them.
class FormVertices {
public:
    explicit FormVertices(VObject& form) {
        index.Reset(form.Points().GetCount());
        for (VDrawable* d : form.Points())
            Add(static_cast<VPoint*>(d));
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
    void Add(VPoint* p) { (void)Of(p); }
    VPointerIndex index;
    std::vector<VPoint*> order;
};

/// Counts what a form puts into the scene: vertices, polygons of three points or more
/// and their corners.
void CountForm(FormSlice& slice) {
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

/// Deletes a list's members without handing them to the undo history: the list is
/// detached from its journal meanwhile, as an owner does before deleting it.
void DeleteMembers(VObList& list) {
    VChangeJournal* journal = list.Journal();
    list.SetJournal(nullptr);
    list.DeleteAll();
    list.SetJournal(journal);
}

/// Frees a form's polygons and points; its layers stay (textures read their frames).
void ReleaseMesh(VObject& form) {
    for (VDrawable* l : form.Layers()) // polygons first: they refer to the points
        DeleteMembers(static_cast<VLayer*>(l)->Polygons());
    DeleteMembers(form.Points());
}

/// Writes a counted form into its slice of the allocated arrays.
void CopyForm(const FormSlice& slice, VPreparedScene& geometry) {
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

} // namespace

VWorkspaceScene::VWorkspaceScene(CVeltraxDoc& workspace, const CEnvironment& environment,
                                 int depthLimit, int threads, bool releaseMeshes) {
    shading.settings = ShadingSettingsOf(environment, depthLimit);
    // The materials, one per layer in root and layer order, and each form's share.
    std::vector<FormSlice> slices;
    for (VDrawable* root : workspace.Roots()) {
        if (!root->IsKindOf(VObject::classInfo)) continue;
        FormSlice slice;
        slice.form = static_cast<VObject*>(root);
        slice.firstLayer = uint32_t(shading.materials.size());
        for (VDrawable* l : slice.form->Layers())
            AddLayer(*static_cast<VLayer*>(l));
        slices.push_back(slice);
    }
    // The forms are counted and then copied side by side, each into its own slice.
    ParallelFor(slices.size(), threads, [&](size_t i) { CountForm(slices[i]); });
    size_t vertices = 0, polygons = 0, corners = 0;
    for (FormSlice& slice : slices) {
        slice.firstVertex = vertices;
        slice.firstPolygon = polygons;
        slice.firstCorner = corners;
        vertices += slice.vertices;
        polygons += slice.polygons;
        corners += slice.corners;
    }
    // The scene box holds every form's box with all eight corners in the world, so a
    // rotated form lies inside it too, and every camera's eye; in root order. Taken
    // before the copy, which may free the forms' points.
    geometry.boxPoints.reserve(8 * slices.size() + 16);
    for (VDrawable* root : workspace.Roots()) {
        if (root->IsKindOf(VObject::classInfo)) {
            VBoundingBox& box = static_cast<VObject*>(root)->Box();
            if (!box.IsValid()) static_cast<VObject*>(root)->RecomputeBounds();
            if (!(box.Maximum().x < box.Minimum().x))
                for (int k = 0; k < VBoundingBox::kCornerCount; ++k)
                    geometry.AddBoxPoint(ToVec3(box.Corner(k).worldPosition));
        } else if (root->IsKindOf(VCamera::classInfo)) {
            geometry.AddBoxPoint(ToVec3(root->GetPosition()));
        }
    }
    geometry.Allocate(vertices, polygons, corners);
    // A form is freed right after its copy, while it is still in the cache, unless some
    // polygon uses a point outside its form's list (another form may own that point).
    const bool foreignPoints = std::any_of(slices.begin(), slices.end(), [](const FormSlice& s) {
        return s.vertices != s.form->Points().GetCount();
    });
    // Every eighth of the forms freed, their pages go back, so that the copy's arrays
    // mostly take the model's place rather than adding to it.
    constexpr size_t kTrims = 8;
    std::atomic<size_t> freed{0};
    ParallelFor(slices.size(), threads, [&](size_t i) {
        CopyForm(slices[i], geometry);
        if (!releaseMeshes || foreignPoints) return;
        ReleaseMesh(*slices[i].form);
        const size_t done = ++freed;
        if (done * kTrims / slices.size() != (done - 1) * kTrims / slices.size()) malloc_trim(0);
    });
    if (releaseMeshes) {
        if (foreignPoints)
            ParallelFor(slices.size(), threads, [&](size_t i) { ReleaseMesh(*slices[i].form); });
        // The freed blocks lie among live ones, so the allocator keeps their pages until
        // asked; the octree's large arrays are mapped apart and would not reuse them.
        malloc_trim(0);
    }
    for (VDrawable* d : workspace.RenderLights()) {
        auto* light = static_cast<VLight*>(d);
        shading.lights.push_back({ToVec3(light->GetPosition()), ToVec3(light->GetColor())});
    }
}

uint32_t VWorkspaceScene::AddLayer(VLayer& layer) {
    VShadingMaterial m; // the defaults of a material whose file could not be loaded
    if (const CMaterialDoc* material = GetMaterial(layer.Material())) {
        m.color = ToVec3(material->color);
        m.specular = ToVec3(material->specular);
        m.reflect = ToVec3(material->reflect);
        m.filter = ToVec3(material->filter);
        m.hardness = material->hardness;
        m.indexOfRefraction = material->indexOfRefraction;
        m.phong = material->phong != 0;
        m.canTransmit = material->CanTransmit();
        if (!material->textures.empty()) {
            textures.push_back(std::make_unique<VMaterialTextures>(*material, layer));
            m.textures = textures.back().get();
        }
    }
    shading.materials.push_back(m);
    return uint32_t(shading.materials.size() - 1);
}

size_t VWorkspaceScene::MemoryBytes() const {
    return geometry.MemoryBytes() + shading.materials.capacity() * sizeof(VShadingMaterial) +
           shading.lights.capacity() * sizeof(VShadingLight);
}
