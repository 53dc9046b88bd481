// The bitmap texture: an image file wrapped around a layer as colour and bumps.
#pragma once

#include "material/Texture.h"
#include "model/FileRef.h"
#include "model/Vector.h"
#include "render/image/Image.h"

#include <cstdint>
#include <set>
#include <string>

class VAppDirectory;
class VShell;

/// The warning for a bitmap texture whose picture is damaged but usable.
std::string DamagedBitmapMessage(const std::string& path, const std::string& damage);

/// Wraps a picture from the texture directory around the layer by MapToUV, tiled Horizonal x
/// Vertical times. Its texels can become the colour, filter or reflect colour, and its red
/// channel can act as a height field that bends the normal. The picture is read by Prepare
/// and freed by Release; between renders only the name and the settings are held.
class VBitmapTexture : public VTexture {
    VELTRAX_DECLARE_CLASS(VBitmapTexture)

    VBitmapTexture();

    /// "Bitmap " followed by the file name as stored.
    std::string GetName() const override { return "Bitmap " + imageFile.GetFileName(); }
    /// Runs the properties dialog on a copy of the values; takes them back on OK.
    bool EditProperties(VTextureDialogs& dialogs) override;
    bool ModifiesColor() const override { return colorFlag != 0; }
    bool ModifiesFilter() const override { return filterFlag != 0; }
    bool ModifiesReflect() const override { return reflectFlag != 0; }
    bool ModifiesNormal() const override { return bumpNormalFlag != 0; }
    /// Reads the picture named by the image file (below the texture directory unless the
    /// name is absolute); see LoadPicture.
    void Prepare(const VTextureContext& context) override;
    /// Frees the picture.
    void Release() override;
    void Evaluate(VLayer* layer, const CVector& point, const CVector& normal, CVector& colour,
                  CVector& filter, CVector& reflect, CVector& normalOut) const override;
    /// WORD 1, the file name, the flags in the order Color, Reflect, Filter, Bump Normal, the
    /// mapping, Horizonal and Vertical Repetitions and Bump Height: 21 + name length bytes.
    void Serialize(VArchiveStream& ar) override;

    /// Reads the picture at fullPath. A missing file shows "Unable to load bitmap <path> for
    /// texture."; a file that cannot be decoded (the reader tells the user why) leaves the
    /// texture without effect. A picture whose data ends early or is corrupt is used as far
    /// as it decoded, with DamagedBitmapMessage shown once for each file in reportedDamage
    /// (every time when it is null). True when the picture is in memory.
    bool LoadPicture(const std::string& fullPath, VShell& shell,
                     std::set<std::string>* reportedDamage = nullptr);
    /// Takes a decoded picture directly (an empty one leaves the texture unloaded).
    void SetPicture(VImage picture);
    bool IsLoaded() const { return loaded; }
    /// What is wrong with the picture the texture names: "" when it exists and decodes, else
    /// why it could not be read (or how it is damaged). Nothing is shown and the texture
    /// itself is left as it is; its properties dialog shows the text.
    std::string PictureProblem(const VAppDirectory& app) const;

    /// The texel (column, row) under the layer-local point q; false where the mapping leaves
    /// the unit square (or is unknown) or nothing is loaded.
    bool TexelAt(const CVector& q, int& column, int& row) const;
    /// The colour of a texel on the 0..255 scale.
    CVector TexelColour(int column, int row) const;
    /// The unit bump vector of a texel in tangent space (x along U, y along T, z along N),
    /// from its red value and those of the two texels of the next row, wrapping at the edges.
    CVector BumpVector(int column, int row) const;

    /// Name of the picture: relative to the texture directory, or absolute.
    VFileRef imageFile;
    std::int16_t mapping = 0;
    std::uint16_t verticalRepetitions = 1;
    std::uint16_t horizontalRepetitions = 1;
    double bumpHeight = 15.0;
    std::uint8_t colorFlag = 1;
    std::uint8_t filterFlag = 0;
    std::uint8_t reflectFlag = 0;
    std::uint8_t bumpNormalFlag = 0;

private:
    double Red(int column, int row) const;

    bool loaded = false;
    VImage image;
};
