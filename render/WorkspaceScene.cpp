// Building the tracer's scene from the workspace's forms, materials and lights.
#include "render/WorkspaceScene.h"

#include "material/MaterialDoc.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"
#include "render/settings/Environment.h"

#include <algorithm>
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

/// Vertex numbers of a form's points, by address: an open-addressing table, cleared per form.
class VWorkspaceScene::PointIndex {
public:
    void Reset(size_t expected) {
        size_t size = 16;
        while (size < 2 * expected + 16)
            size *= 2;
        keys.assign(size, nullptr);
        values.resize(size);
        mask = size - 1;
        used = 0;
    }
    /// The slot of a point; found tells whether it was there already.
    uint32_t& Slot(const VPoint* p, bool& found) {
        if (2 * (used + 1) > keys.size()) Grow();
        size_t i = Hash(p) & mask;
        while (keys[i] && keys[i] != p)
            i = (i + 1) & mask;
        found = keys[i] != nullptr;
        if (!found) {
            keys[i] = p;
            ++used;
        }
        return values[i];
    }

private:
    static size_t Hash(const VPoint* p) {
        return size_t((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 16);
    }
    void Grow() {
        std::vector<const VPoint*> oldKeys = std::move(keys);
        std::vector<uint32_t> oldValues = std::move(values);
        Reset(used * 2);
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i]) {
                bool found;
                Slot(oldKeys[i], found) = oldValues[i];
            }
    }
    std::vector<const VPoint*> keys;
    std::vector<uint32_t> values;
    size_t mask = 0, used = 0;
};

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
                                 int depthLimit) {
    PointIndex index;
    pointIndex = &index;
    // Room for everything at once: a million triangles should not move their arrays around.
    size_t points = 0, polygons = 0, corners = 0, forms = 0;
    for (VDrawable* root : workspace.Roots()) {
        if (!root->IsKindOf(VObject::classInfo)) continue;
        auto* form = static_cast<VObject*>(root);
        ++forms;
        points += form->Points().GetCount();
        for (VDrawable* l : form->Layers())
            for (VDrawable* p : static_cast<VLayer*>(l)->Polygons()) {
                ++polygons;
                corners += static_cast<VPolygon*>(p)->Points().GetCount();
            }
    }
    geometry.positions.reserve(points);
    geometry.vertexNormals.reserve(points);
    geometry.polygons.reserve(polygons);
    geometry.planes.reserve(polygons);
    geometry.cornerVertex.reserve(corners);
    geometry.cornerUV.reserve(2 * corners);
    geometry.boxPoints.reserve(8 * forms + 16);
    shading.settings = ShadingSettingsOf(environment, depthLimit);
    for (VDrawable* root : workspace.Roots()) {
        if (root->IsKindOf(VObject::classInfo)) {
            AddForm(*static_cast<VObject*>(root));
        } else if (root->IsKindOf(VCamera::classInfo)) {
            geometry.AddBoxPoint(ToVec3(root->GetPosition()));
        }
    }
    pointIndex = nullptr;
    for (VDrawable* d : workspace.RenderLights()) {
        auto* light = static_cast<VLight*>(d);
        shading.lights.push_back({ToVec3(light->GetPosition()), ToVec3(light->GetColor())});
    }
}

void VWorkspaceScene::AddForm(VObject& form) {
    geometry.BeginForm();
    pointIndex->Reset(form.Points().GetCount());
    auto vertexOf = [&](VPoint* p) {
        bool found = false;
        uint32_t& slot = pointIndex->Slot(p, found);
        if (!found) {
            slot = geometry.AddVertex(ToVec3(p->worldPosition));
            geometry.vertexNormals[slot] = ToVec3(p->scratch);
        }
        return slot;
    };
    for (VDrawable* d : form.Points())
        vertexOf(static_cast<VPoint*>(d));
    std::vector<uint32_t> corners;
    for (VDrawable* l : form.Layers()) {
        auto* layer = static_cast<VLayer*>(l);
        uint32_t layerIndex = AddLayer(*layer);
        for (VDrawable* pd : layer->Polygons()) {
            auto* polygon = static_cast<VPolygon*>(pd);
            corners.clear();
            for (VDrawable* v : polygon->Points())
                corners.push_back(vertexOf(static_cast<VPoint*>(v)));
            VPreparedPolygon plane;
            plane.normal = ToVec3(polygon->normal);
            plane.planeD = polygon->planeD;
            plane.dominantAxis = polygon->dominantAxis;
            plane.minU = polygon->minU;
            plane.maxU = polygon->maxU;
            plane.minV = polygon->minV;
            plane.maxV = polygon->maxV;
            geometry.AddPreparedPolygon(corners, layerIndex, plane);
        }
    }
    // The scene box holds the form's box with all eight corners in the world, so a
    // rotated form lies inside it too.
    VBoundingBox& box = form.Box();
    if (!box.IsValid()) form.RecomputeBounds();
    if (!(box.Maximum().x < box.Minimum().x))
        for (int k = 0; k < VBoundingBox::kCornerCount; ++k)
            geometry.AddBoxPoint(ToVec3(box.Corner(k).worldPosition));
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
