// Building the tracer's scene from the workspace's forms, materials and lights.
#include "render/WorkspaceScene.h"

#include "framework/HeapGrowth.h"
#include "framework/ParallelFor.h"
#include "material/MaterialDoc.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "render/FormCopies.h"
#include "render/FormCopy.h"
#include "render/PolygonBounds.h"
#include "render/settings/Environment.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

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

VWorkspaceScene::VWorkspaceScene(CVeltraxDoc& workspace, const CEnvironment& environment,
                                 int depthLimit, int threads, bool releaseMeshes,
                                 VFormCopies* formCopies) {
    shading.settings = ShadingSettingsOf(environment, depthLimit);
    // The materials, one per layer in root and layer order, and each form's share; a form
    // copied while it loaded brings its copy.
    struct Form {
        VFormSlice slice;
        std::unique_ptr<VFormCopies::Copy> copy; // freed once written
    };
    std::vector<Form> forms;
    for (VDrawable* root : workspace.Roots()) {
        if (!root->IsKindOf(VObject::classInfo)) continue;
        Form form;
        form.slice.form = static_cast<VObject*>(root);
        form.slice.firstLayer = uint32_t(shading.materials.size());
        if (formCopies) form.copy = formCopies->Take(forms.size(), *form.slice.form);
        for (VDrawable* l : form.slice.form->Layers())
            AddLayer(*static_cast<VLayer*>(l));
        forms.push_back(std::move(form));
    }
    // The forms are counted and then copied side by side, each into its own slice.
    ParallelFor(forms.size(), threads, [&](size_t i) {
        VFormSlice& slice = forms[i].slice;
        if (const VFormCopies::Copy* copy = forms[i].copy.get()) {
            slice.vertices = copy->geometry.positions.size();
            slice.polygons = copy->geometry.polygons.size();
            slice.corners = copy->geometry.cornerVertex.size();
        } else {
            CountFormSlice(slice);
        }
    });
    size_t vertices = 0, polygons = 0, corners = 0;
    for (Form& form : forms) {
        VFormSlice& slice = form.slice;
        slice.firstVertex = vertices;
        slice.firstPolygon = polygons;
        slice.firstCorner = corners;
        vertices += slice.vertices;
        polygons += slice.polygons;
        corners += slice.corners;
    }
    // The scene box holds every form's box and every camera's eye, in root order. Taken
    // before the copy, which may free the forms' points.
    geometry.boxPoints.reserve(8 * forms.size() + 16);
    size_t formIndex = 0;
    for (VDrawable* root : workspace.Roots()) {
        if (root->IsKindOf(VObject::classInfo)) {
            const Form& form = forms[formIndex++];
            if (form.copy)
                geometry.boxPoints.insert(geometry.boxPoints.end(), form.copy->boxPoints.begin(),
                                          form.copy->boxPoints.end());
            else
                AddFormBoxPoints(*form.slice.form, geometry.boxPoints);
        } else if (root->IsKindOf(VCamera::classInfo)) {
            geometry.AddBoxPoint(ToVec3(root->GetPosition()));
        }
    }
    geometry.Allocate(vertices, polygons, corners);
    octreeBounds = std::make_unique<VPolygonBounds>(VPolygonBounds::OverBoxPoints(geometry));
    // A form is freed right after its copy, while it is still in the cache, unless some
    // polygon uses a point outside its form's list (another form may own that point).
    const bool foreignPoints = std::any_of(forms.begin(), forms.end(), [](const Form& f) {
        return !f.copy && !UsesOwnPointsOnly(f.slice);
    });
    // The copies are written a run at a time and their pages go back together before they
    // are freed. Every eighth of the model's meshes freed, their pages go back, so that the
    // arrays mostly take the model's place rather than adding to it.
    const size_t meshes =
        size_t(std::count_if(forms.begin(), forms.end(), [](const Form& f) { return !f.copy; }));
    constexpr size_t kRun = 8, kTrims = 8;
    std::atomic<size_t> freed{0};
    ParallelFor((forms.size() + kRun - 1) / kRun, threads, [&](size_t run) {
        const size_t first = run * kRun, end = std::min(forms.size(), first + kRun);
        std::vector<VHeapBlock> copied;
        for (size_t i = first; i < end; ++i) {
            const VFormSlice& slice = forms[i].slice;
            if (forms[i].copy) {
                WriteCopiedForm(slice, forms[i].copy->geometry, geometry);
                octreeBounds->Compute(slice.firstPolygon, slice.firstPolygon + slice.polygons);
                forms[i].copy->AddBlocks(copied);
                continue;
            }
            WriteFormSlice(slice, geometry);
            octreeBounds->Compute(slice.firstPolygon, slice.firstPolygon + slice.polygons);
            if (!releaseMeshes || foreignPoints) continue;
            ReleaseFormMesh(*forms[i].slice.form);
            const size_t done = ++freed;
            if (done * kTrims / meshes != (done - 1) * kTrims / meshes) ReturnFreedHeapPages();
        }
        ReturnPagesOf(copied);
        for (size_t i = first; i < end; ++i)
            forms[i].copy.reset();
    });
    // (A copied form's mesh is gone already: releasing it again finds nothing.)
    if (releaseMeshes && foreignPoints)
        ParallelFor(forms.size(), threads,
                    [&](size_t i) { ReleaseFormMesh(*forms[i].slice.form); });
    // The freed blocks lie among live ones, so the allocator keeps their pages until asked
    // (of a copy, the pages its blocks share with others); the octree's large arrays are
    // mapped apart and would not reuse them. They go back while the work goes on.
    if (releaseMeshes || meshes < forms.size()) ReturnFreedHeapPagesAside();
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

VWorkspaceScene::~VWorkspaceScene() = default;

std::unique_ptr<VPolygonBounds> VWorkspaceScene::TakeOctreeBounds() {
    return std::move(octreeBounds);
}

size_t VWorkspaceScene::MemoryBytes() const {
    return geometry.MemoryBytes() + shading.materials.capacity() * sizeof(VShadingMaterial) +
           shading.lights.capacity() * sizeof(VShadingLight);
}
