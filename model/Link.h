// The file links: a settings file named by a scene object, loaded on demand.
#pragma once

#include "model/CObject.h"
#include "model/FileRef.h"

#include <memory>
#include <string>

class VAppDirectory;
class VDocument;
class VShell;
class CRenderDoc;
class CEnvironment;
class CMaterialDoc;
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
    /// leaves a default document.
    virtual VLinkLoadResult Load(const VAppDirectory& app, VShell& shell);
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

/// The workspace's link to its render settings (default "RENDER.RDR").
class VRenderLink : public VLink, public VFileRef {
    VELTRAX_DECLARE_CLASS(VRenderLink)

    VRenderLink();
    std::string GetFilePath(const VAppDirectory& app) const override;
    /// Writes or reads the file name only.
    void Serialize(VArchiveStream& ar) override;
    /// The loaded render settings, or null.
    CRenderDoc* GetRenderDoc() const;

protected:
    VFileRef* FileRef() override { return this; }
    const VFileRef* FileRef() const override { return this; }
    std::unique_ptr<VDocument> MakeDocument() const override;
};

/// The workspace's link to its environment (default "ENVIRONM.ENV").
class VEnvironmentLink : public VLink, public VFileRef {
    VELTRAX_DECLARE_CLASS(VEnvironmentLink)

    VEnvironmentLink();
    std::string GetFilePath(const VAppDirectory& app) const override;
    /// Writes or reads the file name only.
    void Serialize(VArchiveStream& ar) override;
    /// The loaded environment, or null.
    CEnvironment* GetEnvironment() const;

protected:
    VFileRef* FileRef() override { return this; }
    const VFileRef* FileRef() const override { return this; }
    std::unique_ptr<VDocument> MakeDocument() const override;
};

/// A layer's link to its material (default "MATERIAL.MAT"). Loading prepares every
/// texture of the material, releasing releases them before the document goes.
class VMaterialLink : public VLink, public VFileRef {
    VELTRAX_DECLARE_CLASS(VMaterialLink)

    VMaterialLink();
    std::string GetFilePath(const VAppDirectory& app) const override;
    /// Loads the material (or its defaults) and prepares every texture, head to tail.
    VLinkLoadResult Load(const VTextureContext& context);
    using VLink::Load;
    /// Writes or reads the file name only.
    void Serialize(VArchiveStream& ar) override;
    void Release() override;
    /// The loaded material, or null.
    CMaterialDoc* GetMaterial() const;

protected:
    VFileRef* FileRef() override { return this; }
    const VFileRef* FileRef() const override { return this; }
    std::unique_ptr<VDocument> MakeDocument() const override;
};

/// The message shown when a linked file cannot be read.
std::string LinkMissingMessage(const std::string& path);
/// The message shown when a linked file opens but its contents are damaged.
std::string LinkDamagedMessage(const std::string& path);
