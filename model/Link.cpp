// Loading linked settings documents on demand, with defaults when a file cannot be used.
#include "model/Link.h"

#include "material/TextureContext.h"

#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "material/MaterialDoc.h"
#include "model/ArchiveStream.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <new>

VELTRAX_IMPLEMENT_SERIAL(VLink, CObject::classInfo, 0);
VELTRAX_IMPLEMENT_SERIAL(VRenderLink, VLink::classInfo, 0);
VELTRAX_IMPLEMENT_SERIAL(VEnvironmentLink, VLink::classInfo, 0);
VELTRAX_IMPLEMENT_SERIAL(VMaterialLink, VLink::classInfo, 0);

std::string LinkMissingMessage(const std::string& path) {
    return "Unable to load " + path + ".  Using defaults.";
}

std::string LinkDamagedMessage(const std::string& path) {
    return "Unable to load " + path + ".  Unexpected file format.  Using defaults.";
}

VLink::VLink() = default;
VLink::~VLink() = default;

std::string VLink::GetFilePath(const VAppDirectory& app) const {
    const VFileRef* ref = FileRef();
    return ref ? ref->GetFilePath(app) : std::string();
}

std::unique_ptr<VDocument> VLink::MakeDocument() const {
    return std::make_unique<VDocument>();
}

void VLink::CreateDocument() {
    document.reset();
    try {
        document = MakeDocument();
    } catch (const std::bad_alloc&) {
        document.reset();
    }
}

VLinkLoadResult VLink::Load(const VAppDirectory& app, VShell& shell) {
    CreateDocument();
    std::string path = GetFilePath(app);
    VLinkLoadResult result = VLinkLoadResult::Loaded;
    try {
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        if (document) document->LoadFromBytes(bytes);
    } catch (const VFileError&) {
        result = VLinkLoadResult::Missing;
    } catch (const VStreamError&) {
        result = VLinkLoadResult::Damaged;
    } catch (const std::bad_alloc&) {
        result = VLinkLoadResult::Damaged;
    }
    if (result != VLinkLoadResult::Loaded) {
        // Whatever was read before the failure is dropped: the caller gets the
        // defaults, never half a file.
        CreateDocument();
        shell.MessageBox(result == VLinkLoadResult::Missing ? LinkMissingMessage(path)
                                                            : LinkDamagedMessage(path),
                         VMessageButtons::Ok, VMessageIcon::Exclamation);
    }
    if (document) AfterLoad();
    return result;
}

void VLink::Release() {
    document.reset();
}

void VLink::SetFrom(const VFileRef& other) {
    if (VFileRef* ref = FileRef()) ref->SetFileName(other.GetFileName());
}

VRenderLink::VRenderLink() : VFileRef(VFileKind::Render) {}

std::string VRenderLink::GetFilePath(const VAppDirectory& app) const {
    return VFileRef::GetFilePath(app);
}

void VRenderLink::Serialize(VArchiveStream& ar) {
    SerializeName(ar);
}

CRenderDoc* VRenderLink::GetRenderDoc() const {
    return static_cast<CRenderDoc*>(document.get());
}

std::unique_ptr<VDocument> VRenderLink::MakeDocument() const {
    return std::make_unique<CRenderDoc>();
}

VEnvironmentLink::VEnvironmentLink() : VFileRef(VFileKind::Environment) {}

std::string VEnvironmentLink::GetFilePath(const VAppDirectory& app) const {
    return VFileRef::GetFilePath(app);
}

void VEnvironmentLink::Serialize(VArchiveStream& ar) {
    SerializeName(ar);
}

CEnvironment* VEnvironmentLink::GetEnvironment() const {
    return static_cast<CEnvironment*>(document.get());
}

std::unique_ptr<VDocument> VEnvironmentLink::MakeDocument() const {
    return std::make_unique<CEnvironment>();
}

VMaterialLink::VMaterialLink() : VFileRef(VFileKind::Material) {}

std::string VMaterialLink::GetFilePath(const VAppDirectory& app) const {
    return VFileRef::GetFilePath(app);
}

void VMaterialLink::Serialize(VArchiveStream& ar) {
    SerializeName(ar);
}

CMaterialDoc* VMaterialLink::GetMaterial() const {
    return static_cast<CMaterialDoc*>(document.get());
}

std::unique_ptr<VDocument> VMaterialLink::MakeDocument() const {
    return std::make_unique<CMaterialDoc>();
}

VLinkLoadResult VMaterialLink::Load(const VTextureContext& context) {
    VLinkLoadResult result = VLink::Load(context.app, context.shell);
    if (CMaterialDoc* material = GetMaterial()) material->PrepareTextures(context);
    return result;
}

void VMaterialLink::Release() {
    if (CMaterialDoc* material = GetMaterial()) material->ReleaseTextures();
    VLink::Release();
}
