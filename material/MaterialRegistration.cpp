// Registration of the material layer: stream classes and the material link's document kind.
#include "material/MaterialRegistration.h"

#include "material/BitmapTexture.h"
#include "material/CheckTexture.h"
#include "material/CloudsTexture.h"
#include "material/ColorMap.h"
#include "material/ColorMapSegment.h"
#include "material/ColorRangeTexture.h"
#include "material/GraniteTexture.h"
#include "material/MarbleTexture.h"
#include "material/MaterialDoc.h"
#include "material/RadialWaveTexture.h"
#include "material/RollingBumpsTexture.h"
#include "material/RoughnessTexture.h"
#include "material/TextureContext.h"
#include "material/WoodRangeTexture.h"
#include "material/WoodTexture.h"
#include "model/Link.h"
#include "model/ModelRegistration.h"

namespace {

// Preparation depends on whether the link holds a material after loading, not on the result, which
// is passed back unchanged. The cast gives null for a missing document or one of another kind, and
// then nothing is prepared.
VLinkLoadResult LoadMaterialForRender(VFileLink& link, const VTextureContext& context) {
    VLinkLoadResult result = link.Load(context.app, context.shell, context.linkFiles);
    if (CMaterialDoc* material = dynamic_cast<CMaterialDoc*>(link.GetDocument()))
        material->PrepareTextures(context);
    return result;
}

// Counterpart of the preparation above: it releases what the textures prepared but does not
// destroy the document. Other kinds of document are ignored.
void ReleaseMaterial(VDocument& document) {
    if (auto* material = dynamic_cast<CMaterialDoc*>(&document)) material->ReleaseTextures();
}

} // namespace

void RegisterMaterialLayer() {
    // The stream reader refuses classes it does not know. On such a refusal
    // CMaterialDoc::Serialize drops that texture and those after it, so a new texture class has to
    // join this list.
    RegisterModelLayer();
    for (const VClassInfo* info :
         {&VTexture::classInfo, &VBitmapTexture::classInfo, &VCheckTexture::classInfo,
          &VCloudsTexture::classInfo, &VColorRangeTexture::classInfo, &VGraniteTexture::classInfo,
          &VMarbleTexture::classInfo, &VRadialWaveTexture::classInfo,
          &VRollingBumpsTexture::classInfo, &VRoughnessTexture::classInfo,
          &VWoodRangeTexture::classInfo, &VWoodTexture::classInfo, &ColorMapSegment::classInfo,
          &ColorMap::classInfo, &CMaterialDoc::classInfo})
        RegisterClass(*info);
    // Supplies three hooks for material links: making an empty document, loading for a render, and
    // releasing.
    RegisterLinkDocumentKind(VFileKind::Material, {[]() -> std::unique_ptr<VDocument> {
                                                       return std::make_unique<CMaterialDoc>();
                                                   },
                                                   &LoadMaterialForRender, &ReleaseMaterial});
}
