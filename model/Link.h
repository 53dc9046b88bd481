// The file links: a settings file named by a scene object, loaded on demand.
#pragma once

#include "model/CObject.h"
#include "model/FileRef.h"

#include <memory>
#include <string>

class VAppDirectory;
class VDocument;
class VLinkFileCache;
class VShell;
struct VTextureContext;

/// How a link's Load went.
enum class VLinkLoadResult {
    Loaded,  // the file was read
    Missing, // the file could not be opened or read: defaults are used
    Damaged, // the file opened but its contents are not valid: defaults are used
};

/// A link to a settings document. The document exists only between Load and Release
/// and is owned by the link. VLink itself names no file and writes nothing.
class VLink : public CObject {
    VELTRAX_DECLARE_CLASS(VLink)

    VLink();
    ~VLink() override;
    VLink(const VLink&) = delete;
    VLink& operator=(const VLink&) = delete;

    /// The full path of the linked file ("" for the base link).
    virtual std::string GetFilePath(const VAppDirectory& app) const;
    /// The loaded document, or null.
    virtual VDocument* GetDocument() const { return document.get(); }
    /// Replaces the document by a new default document of the link's class.
    virtual void CreateDocument();
    /// Makes a new document and reads it from the linked file. A file that cannot be
    /// read, or whose contents are damaged, is reported once through the shell and
    /// leaves a default document. With a cache, a file read before is not read again.
    virtual VLinkLoadResult Load(const VAppDirectory& app, VShell& shell,
                                 VLinkFileCache* files = nullptr);
    /// Frees the document; harmless when nothing is loaded.
    virtual void Release();
    /// Takes the file name of another reference.
    virtual void SetFrom(const VFileRef& other);
    /// Same as GetDocument.
    VDocument* Document() const { return GetDocument(); }

protected:
    /// The file reference of a concrete link, null for the base link.
    virtual VFileRef* FileRef() { return nullptr; }
    virtual const VFileRef* FileRef() const { return nullptr; }
    /// A new default document of the link's class.
    virtual std::unique_ptr<VDocument> MakeDocument() const;
    /// Called after a Load with the document in place (read or default).
    virtual void AfterLoad() {}

    std::unique_ptr<VDocument> document;
};

class VFileLink;

/// What the layer that owns a kind of linked document registers for it: how its default
/// document is made and, for documents that get ready for a render (materials), how a
/// link loads it with the render's texture context and what goes before the document does.
struct VLinkDocumentKind {
    std::unique_ptr<VDocument> (*make)() = nullptr;
    VLinkLoadResult (*loadForRender)(VFileLink& link, const VTextureContext& context) = nullptr;
    void (*release)(VDocument& document) = nullptr;
};

/// Registers how linked documents of a kind are made (the settings and material layers
/// call it in their registration calls); registering a kind again replaces it.
void RegisterLinkDocumentKind(VFileKind kind, const VLinkDocumentKind& documentKind);
/// The registered entry of a kind, or null.
const VLinkDocumentKind* FindLinkDocumentKind(VFileKind kind);

/// A link to a file of one kind, named by its file reference: the record is the file name
/// only, and the document is made by what the kind's layer registered (a plain document
/// when nothing is registered).
class VFileLink : public VLink, public VFileRef {
public:
    explicit VFileLink(VFileKind kind);
    std::string GetFilePath(const VAppDirectory& app) const override;
    /// Writes or reads the file name only.
    void Serialize(VArchiveStream& ar) override;
    /// Loads the document for a render the way its kind registered (a material loads and
    /// prepares every texture, head to tail); a kind without a way loads nothing.
    VLinkLoadResult Load(const VTextureContext& context);
    using VLink::Load;
    /// Lets the kind release what it prepared, then frees the document.
    void Release() override;

protected:
    VFileRef* FileRef() override { return this; }
    const VFileRef* FileRef() const override { return this; }
    std::unique_ptr<VDocument> MakeDocument() const override;
};

/// The workspace's link to its render settings (default "RENDER.RDR").
class VRenderLink : public VFileLink {
    VELTRAX_DECLARE_CLASS(VRenderLink)
    VRenderLink();
};

/// The workspace's link to its environment (default "ENVIRONM.ENV").
class VEnvironmentLink : public VFileLink {
    VELTRAX_DECLARE_CLASS(VEnvironmentLink)
    VEnvironmentLink();
};

/// A layer's link to its material (default "MATERIAL.MAT"). Loading for a render prepares
/// every texture of the material, releasing releases them before the document goes.
class VMaterialLink : public VFileLink {
    VELTRAX_DECLARE_CLASS(VMaterialLink)
    VMaterialLink();
};

/// The message shown when a linked file cannot be read.
std::string LinkMissingMessage(const std::string& path);
/// The message shown when a linked file opens but its contents are damaged.
std::string LinkDamagedMessage(const std::string& path);
