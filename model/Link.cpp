// Loading linked settings documents on demand, with defaults when a file cannot be used.
#include "model/Link.h"

#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "model/ArchiveStream.h"
#include "model/LinkFileCache.h"

#include <map>
#include <new>

// Loads the document behind a file name and guarantees defaults in place of a partly read one.
// Load creates a default document, fills it from the file's bytes and, on failure, makes a fresh
// one and tells the user. A table keyed by file kind supplies the functions that make, load for a
// render and release a document, so the links need not know the concrete document classes. Release
// ends the document's life, after the kind's own release function has run.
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

// The path comes from the virtual FileRef, so a link without a file reference yields "".
std::string VLink::GetFilePath(const VAppDirectory& app) const {
    const VFileRef* ref = FileRef();
    return ref ? ref->GetFilePath(app) : std::string();
}

std::unique_ptr<VDocument> VLink::MakeDocument() const {
    return std::make_unique<VDocument>();
}

// The old document is freed before the new one is made. If memory runs out, the document stays
// null, which callers must allow for.
void VLink::CreateDocument() {
    document.reset();
    try {
        document = MakeDocument();
    } catch (const std::bad_alloc&) {
        document.reset();
    }
}

// The file is read even when no document could be made, so a missing file is still reported.
// Loaded therefore means that the bytes were read, not that GetDocument is non-null. Running out
// of memory while reading or parsing counts as Damaged.
VLinkLoadResult VLink::Load(const VAppDirectory& app, VShell& shell, VLinkFileCache* files) {
    CreateDocument();
    std::string path = GetFilePath(app);
    VLinkLoadResult result = VLinkLoadResult::Loaded;
    try {
        if (files) {
            const std::vector<uint8_t>& bytes = files->Bytes(path);
            if (document) document->LoadFromBytes(bytes);
        } else {
            const std::vector<uint8_t> bytes = ReadFileBytes(path);
            if (document) document->LoadFromBytes(bytes);
        }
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
    // Runs for defaults as well as for a read file, but not when there is no document.
    if (document) AfterLoad();
    return result;
}

void VLink::Release() {
    document.reset();
}

// Copies the name only: the link keeps its own kind, and a loaded document stays until the next
// Load or Release. The base link has no reference and ignores the call.
void VLink::SetFrom(const VFileRef& other) {
    if (VFileRef* ref = FileRef()) ref->SetFileName(other.GetFileName());
}

namespace {
// The map is built on the first call, so a registration made during static initialization already
// finds it.
std::map<VFileKind, VLinkDocumentKind>& LinkDocumentKinds() {
    static std::map<VFileKind, VLinkDocumentKind> kinds;
    return kinds;
}
} // namespace

void RegisterLinkDocumentKind(VFileKind kind, const VLinkDocumentKind& documentKind) {
    LinkDocumentKinds()[kind] = documentKind;
}

// The pointer leads into the map and stays valid when other kinds are added. Registering the same
// kind again changes the entry behind it.
const VLinkDocumentKind* FindLinkDocumentKind(VFileKind kind) {
    auto& kinds = LinkDocumentKinds();
    auto it = kinds.find(kind);
    return it == kinds.end() ? nullptr : &it->second;
}

VFileLink::VFileLink(VFileKind kind) : VFileRef(kind) {}

// Both base classes have a GetFilePath; this override settles which one a call on a VFileLink
// means.
std::string VFileLink::GetFilePath(const VAppDirectory& app) const {
    return VFileRef::GetFilePath(app);
}

void VFileLink::Serialize(VArchiveStream& ar) {
    SerializeName(ar);
}

std::unique_ptr<VDocument> VFileLink::MakeDocument() const {
    const VLinkDocumentKind* kind = FindLinkDocumentKind(GetKind());
    return kind && kind->make ? kind->make() : VLink::MakeDocument();
}

// With no loader registered, Loaded is returned although nothing was read, and the document stays
// as it was.
VLinkLoadResult VFileLink::Load(const VTextureContext& context) {
    const VLinkDocumentKind* kind = FindLinkDocumentKind(GetKind());
    return kind && kind->loadForRender ? kind->loadForRender(*this, context)
                                       : VLinkLoadResult::Loaded;
}

// The kind's function needs the live document, so it runs before the document is freed. A second
// call finds the document null and skips it.
void VFileLink::Release() {
    const VLinkDocumentKind* kind = FindLinkDocumentKind(GetKind());
    if (document && kind && kind->release) kind->release(*document);
    VLink::Release();
}

// The kind also picks the starting file name: VFileRef looks it up in the table of kinds, where
// Render gives "RENDER.RDR".
VRenderLink::VRenderLink() : VFileLink(VFileKind::Render) {}
VEnvironmentLink::VEnvironmentLink() : VFileLink(VFileKind::Environment) {}
VMaterialLink::VMaterialLink() : VFileLink(VFileKind::Material) {}
