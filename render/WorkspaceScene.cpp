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

#include <unordered_map>

namespace {

VVec3 Vec(const CVector& v) {
    return {v.x, v.y, v.z};
}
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
        colour = Vec(c);
        filter = Vec(f);
        reflect = Vec(r);
        normalOut = Vec(n);
    }

private:
    const CMaterialDoc& material;
    VLayer& layer;
};

} // namespace

bool CollectLights(CVeltraxDoc& workspace) {
    VObList& lights = workspace.RenderLights();
    lights.RemoveAll();
    for (VDrawable* root : workspace.Roots())
        if (root->IsKindOf(VLight::classInfo)) lights.AddTail(root);
    return !lights.IsEmpty();
}

VShadingSettings ShadingSettingsOf(const CEnvironment& e, int depthLimit) {
    VShadingSettings s;
    s.ambientLight = Vec(e.ambientLight);
    s.fogColor = Vec(e.fogColor);
    s.fog = e.fog;
    s.shadows = e.shadows != 0;
    s.depthLimit = depthLimit;
    s.sky = e.GetSkyParameters();
    return s;
}

VWorkspaceScene::VWorkspaceScene(CVeltraxDoc& workspace, const CEnvironment& environment,
                                 int depthLimit) {
    shading.settings = ShadingSettingsOf(environment, depthLimit);
    for (VDrawable* root : workspace.Roots()) {
        if (root->IsKindOf(VObject::classInfo)) {
            AddForm(*static_cast<VObject*>(root));
        } else if (root->IsKindOf(VCamera::classInfo)) {
            geometry.AddBoxPoint(Vec(root->GetPosition()));
        }
    }
    for (VDrawable* d : workspace.RenderLights()) {
        auto* light = static_cast<VLight*>(d);
        shading.lights.push_back({Vec(light->GetPosition()), Vec(light->GetColor())});
    }
}

void VWorkspaceScene::AddForm(VObject& form) {
    geometry.BeginForm();
    std::unordered_map<const VPoint*, uint32_t> index;
    index.reserve(form.Points().GetCount());
    auto vertexOf = [&](VPoint* p) {
        auto [it, added] = index.try_emplace(p, 0);
        if (added) {
            it->second = geometry.AddVertex(Vec(p->worldPosition));
            geometry.vertexNormals[it->second] = Vec(p->scratch);
        }
        return it->second;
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
            plane.normal = Vec(polygon->normal);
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
            geometry.AddBoxPoint(Vec(box.Corner(k).worldPosition));
}

uint32_t VWorkspaceScene::AddLayer(VLayer& layer) {
    VShadingMaterial m; // the defaults of a material whose file could not be loaded
    if (const CMaterialDoc* material = layer.Material().GetMaterial()) {
        m.color = Vec(material->color);
        m.specular = Vec(material->specular);
        m.reflect = Vec(material->reflect);
        m.filter = Vec(material->filter);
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
