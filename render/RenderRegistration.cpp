// Registration of the render layer: its settings documents and the link kinds that make them.
#include "render/RenderRegistration.h"

#include "material/MaterialRegistration.h"
#include "model/Link.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

void RegisterRenderLayer() {
    RegisterMaterialLayer();
    RegisterClass(CRenderDoc::classInfo);
    RegisterClass(CEnvironment::classInfo);
    RegisterLinkDocumentKind(VFileKind::Render, {[]() -> std::unique_ptr<VDocument> {
                                 return std::make_unique<CRenderDoc>();
                             }});
    RegisterLinkDocumentKind(VFileKind::Environment, {[]() -> std::unique_ptr<VDocument> {
                                 return std::make_unique<CEnvironment>();
                             }});
}
