// Shading: the colour of one ray from lights, shadows, reflection, transmission, fog and sky.
#pragma once

#include "render/Octree.h"
#include "render/PreparedScene.h"
#include "render/RayCast.h"
#include "render/RayCounters.h"
#include "render/Sky.h"
#include "render/StarSource.h"
#include "render/Vec3.h"

#include <vector>

/// Gives a material's colour, filter, reflect and normal at a hit through its textures.
/// Called from several threads at once: it must not change shared state.
class VSurfaceTextures {
public:
    virtual ~VSurfaceTextures() = default;
    /// Colour, filter and reflect (0..255) and the final unit normal at a world point
    /// with the given unit shading normal.
    virtual void Apply(const VVec3& point, const VVec3& normal, VVec3& colour, VVec3& filter,
                       VVec3& reflect, VVec3& normalOut) const = 0;
};

/// What the shader reads of a layer's material.
struct VShadingMaterial {
    VVec3 color, specular, reflect, filter; // 0..255
    double hardness = 10.0;
    double indexOfRefraction = 1.0;
    bool phong = true;
    bool canTransmit = false; // any texture changes the filter, or the filter is not black
    const VSurfaceTextures* textures = nullptr; // null: the base values are used as they are
};

/// A point light.
struct VShadingLight {
    VVec3 position;
    VVec3 color; // 0..255
};

/// The environment and render values the shader uses.
struct VShadingSettings {
    VVec3 ambientLight;
    VVec3 fogColor;
    double fog = 0.0; // percent of the fog colour per unit of distance; 0 = no fog
    bool shadows = false;
    int depthLimit = 3;
    VSkyParameters sky;
};

/// Everything shading needs besides the geometry: one material per layer index of the
/// prepared polygons, the lights in list order, and the settings.
struct VShadingScene {
    std::vector<VShadingMaterial> materials;
    std::vector<VShadingLight> lights;
    VShadingSettings settings;
};

/// The per-thread state of shading: the counters it adds to and where stars come from.
struct VShadeContext {
    VRayCounters counters;
    VStarSource stars;
};

/// Each component below 0 becomes 0, above 255 becomes 255.
inline VVec3 ClampColor(const VVec3& c) {
    auto clamp = [](double v) { return v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v); };
    return {clamp(c.x), clamp(c.y), clamp(c.z)};
}

/// A colour on the 0..255 scale as a factor of 0..1 per component.
inline VVec3 Divide255(const VVec3& c) {
    return {c.x / 255.0, c.y / 255.0, c.z / 255.0};
}

/// Shades rays against one prepared scene and its octree. Stateless: every call's
/// state lives in its context, so one shader serves all threads.
class VShader {
public:
    VShader(const VPreparedScene& scene, const VOctree& octree, const VShadingScene& shading)
        : scene(scene), octree(octree), shading(shading) {
        const VShadingSettings& s = shading.settings;
        ambientFactor = Divide255(s.ambientLight);
        for (const VShadingLight& l : shading.lights)
            lightFactors.push_back(Divide255(l.color));
    }

    /// The colour seen along a ray of the given generation (1 for primary rays).
    VVec3 Shade(const VRay& ray, int generation, VShadeContext& context) const;

    /// The colour of a ray that met nothing.
    VVec3 Background(const VRay& ray, VShadeContext& context) const;

    const VShadingScene& Scene() const { return shading; }

private:
    /// Shade, the walk starting from the cursor of the hit the ray leaves (none: the root).
    VVec3 Shade(const VRay& ray, int generation, VShadeContext& context,
                const VLeafCursor* start) const;

    const VPreparedScene& scene;
    const VOctree& octree;
    const VShadingScene& shading;
    VVec3 ambientFactor;
    std::vector<VVec3> lightFactors;
};
