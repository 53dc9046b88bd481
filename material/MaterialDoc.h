// CMaterialDoc: the material document (.mat): base surface values and a list of textures.
#pragma once

struct VTextureContext;

#include "framework/Document.h"
#include "material/Texture.h"
#include "model/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VMaterialLink;

class VLayer;

/// The surface of a layer: colours on the 0..255 scale, hardness, index of refraction,
/// the Phong flag, a name, and the textures that change colour, filter, reflect colour
/// and normal at a hit. The document owns its textures.
class CMaterialDoc : public VDocument {
    VELTRAX_DECLARE_CLASS(CMaterialDoc)

    CMaterialDoc() = default;
    ~CMaterialDoc() override = default;
    CMaterialDoc(const CMaterialDoc&) = delete;
    CMaterialDoc& operator=(const CMaterialDoc&) = delete;

    /// Background of the preview renders: 1 Black, 2 White, 3 Color Gradient. Not stored.
    uint8_t previewBackground = 1;
    /// Exponent of the specular highlight.
    double hardness = 10.0;
    double indexOfRefraction = 1.0;
    /// 1: shade with interpolated vertex normals; 0: with the polygon normal.
    uint16_t phong = 1;
    CVector specular;
    CVector reflect;
    /// The filter (transmission) colour.
    CVector filter;
    /// The base (diffuse) colour.
    CVector color;
    std::string name;
    /// The textures, applied head to tail.
    std::vector<std::unique_ptr<VTexture>> textures;

    /// Version word 1, Phong, Index Of Refraction, Hardness, Name, Specular, Reflect,
    /// Filter, Color, then the textures as an object list. A stored version other than
    /// 1 reads nothing more and keeps the current values.
    void Serialize(VArchiveStream& ar) override;
    /// A new material starts modified.
    bool OnNewDocument() override;
    /// Destroys the textures and puts every value back to its default.
    void DeleteContents() override;

    /// The surface at a hit (the outputs need no initial value): every texture starts from the base
    /// values; the channels textures change are summed over them and clamped to 0..255 (the normal
    /// is normalised); untouched channels keep the base value (the given normal).
    void ApplyTextures(VLayer* layer, const CVector& point, const CVector& normal,
                       CVector& colourOut, CVector& filterOut, CVector& reflectOut,
                       CVector& normalOut) const;
    /// True when a texture changes the filter or the Filter colour is not black.
    bool CanTransmit() const;

    /// Prepares every texture for a render, head to tail.
    void PrepareTextures(const VTextureContext& context);
    /// Releases what the textures prepared, head to tail.
    void ReleaseTextures();

    /// Reads the file; a material whose texture list holds a class this program does not
    /// know opens with the values and the textures read before it, and says so.
    bool OnOpenDocument(const std::string& path, VShell& shell) override;
    /// Takes the material window's values first; a value the window refuses (it has said
    /// why) ends the save with nothing written.
    bool OnSaveDocument(const std::string& path, VShell& shell) override;

    /// Called before storing, so the material window can put what the user sees (values and
    /// texture order) into the document. With `check` the window checks its controls (a
    /// refused value gets its message and the answer false); without, it puts in the values
    /// that passed their checks and shows nothing (every store, autosave included, does this).
    void SetViewTransfer(std::function<bool(bool check)> transfer) {
        viewTransfer = std::move(transfer);
    }
    /// Runs the checked view transfer, if a window is attached; true when there is none.
    bool TransferFromView() { return !viewTransfer || viewTransfer(true); }

    /// How many stored textures the last load left out because their class is unknown.
    size_t UnknownTexturesSkipped() const { return unknownTexturesSkipped; }

private:
    std::function<bool(bool check)> viewTransfer;
    size_t unknownTexturesSkipped = 0;
};

/// The message shown when a material file holds textures of unknown classes.
std::string UnknownTexturesMessage(const std::string& path, size_t skipped);

/// The material a layer's link has loaded, or null.
CMaterialDoc* GetMaterial(const VMaterialLink& link);
