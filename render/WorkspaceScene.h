// The tracer's copy of a prepared workspace: flat polygon data, materials per layer, lights.
#pragma once

#include "render/Vec3Conversion.h"

#include "render/PreparedScene.h"
#include "render/Shader.h"

#include <memory>
#include <vector>

class CEnvironment;
class CVector;
class CVeltraxDoc;
class VFormCopies;
class VLayer;
class VPolygonBounds;

/// Gathers the workspace's lights into its render-light list (references, in root-list
/// order); true when there is at least one. The render job does it once per render.
bool CollectLights(CVeltraxDoc& workspace);
/// True when the workspace has a light to render with (what the render command and the
/// command line warn about before a render); gathers nothing.
bool HasLights(const CVeltraxDoc& workspace);

/// Copies what a render reads from a workspace whose roots have run PrepareForRender
/// (plane data and vertex normals) and LoadRenderResources (materials): the polygons of
/// every form in root, layer and polygon order, one material per layer, the collected
/// lights, and the points the scene box must hold (form boxes, camera eyes).
class VWorkspaceScene {
public:
    /// Forms are copied on up to `threads` threads (0: one per core). With releaseMeshes
    /// each form's points and polygons are freed once copied (its layers stay), and the
    /// memory goes back to the system: for a caller that reads the workspace's geometry no
    /// more, so that the model and the octree build never take memory at the same time.
    /// Forms with a copy in `formCopies` (taken while the workspace loaded) are taken
    /// from there, and their copies freed.
    VWorkspaceScene(CVeltraxDoc& workspace, const CEnvironment& environment, int depthLimit,
                    int threads = 0, bool releaseMeshes = false, VFormCopies* formCopies = nullptr);
    ~VWorkspaceScene();
    VWorkspaceScene(const VWorkspaceScene&) = delete;
    VWorkspaceScene& operator=(const VWorkspaceScene&) = delete;

    const VPreparedScene& Geometry() const { return geometry; }
    const VShadingScene& Shading() const { return shading; }
    /// Bytes held for the tracer (polygon data, vertices, materials).
    size_t MemoryBytes() const;
    /// The octree build's polygon bounds, computed as each form was written (while its
    /// data was still in the cache); null once taken.
    std::unique_ptr<VPolygonBounds> TakeOctreeBounds();

private:
    uint32_t AddLayer(VLayer& layer);

    VPreparedScene geometry;
    VShadingScene shading;
    std::vector<std::unique_ptr<VSurfaceTextures>> textures;
    std::unique_ptr<VPolygonBounds> octreeBounds;
};

/// The shading values of an environment and the render's depth limit.
VShadingSettings ShadingSettingsOf(const CEnvironment& environment, int depthLimit);
