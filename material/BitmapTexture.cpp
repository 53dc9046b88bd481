// Bitmap texture loading, evaluation and stream record.
#include "material/BitmapTexture.h"
#include "material/TextureDialogs.h"

#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "framework/Shell.h"
#include "material/SurfaceMapping.h"
#include "material/TextureContext.h"
#include "material/TextureMath.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"
#include "render/image/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

// Loads a picture for the length of a render and looks up its texels for points on a layer.
// Prepare resolves the file name and hands it to LoadPicture; Evaluate then turns each point into
// layer coordinates, finds the texel through TexelAt and uses it as colour, as a height for
// bending the normal, or both. The loaded flag is true only while the image has pixels, and
// TexelAt tests it before anything reads the image. PictureProblem decodes into an image of its
// own, so it can run without disturbing a loaded one.
VELTRAX_IMPLEMENT_SERIAL(VBitmapTexture, VTexture::classInfo, 0);

bool VBitmapTexture::EditProperties(VTextureDialogs& dialogs) {
    return EditTextureCopy(*this, dialogs);
}

using namespace texmath;

VBitmapTexture::VBitmapTexture() : imageFile(VFileKind::Texture, "PLAIN.JPG") {}

void VBitmapTexture::Prepare(const VTextureContext& context) {
    LoadPicture(imageFile.GetFilePath(context.app), context.shell, context.reportedDamage);
}

bool VBitmapTexture::LoadPicture(const std::string& fullPath, VShell& shell,
                                 std::set<std::string>* reportedDamage) {
    // Dropped first, so that a failed load cannot leave the previous picture in use.
    Release();
    if (!FileExists(fullPath)) {
        shell.MessageBox("Unable to load bitmap " + fullPath + " for texture.", VMessageButtons::Ok,
                         VMessageIcon::None);
        return false;
    }
    VImage picture;
    bool decoded = false;
    std::string damage;
    try {
        decoded = LoadImageFile(picture, fullPath, shell, &damage);
    } catch (const std::exception&) {
        // The reader has told the user; the texture simply has no effect.
        decoded = false;
    }
    if (decoded) SetPicture(std::move(picture));
    // A damaged picture is used as far as it decoded, and said once per render.
    if (decoded && !damage.empty() && (!reportedDamage || reportedDamage->insert(fullPath).second))
        shell.MessageBox(DamagedBitmapMessage(fullPath, damage), VMessageButtons::Ok,
                         VMessageIcon::Exclamation);
    // Not the same as decoded: a picture that decodes to nothing is turned down by SetPicture, and
    // the result is false.
    return loaded;
}

std::string VBitmapTexture::PictureProblem(const VAppDirectory& app) const {
    const std::string path = imageFile.GetFilePath(app);
    const std::string unreadable = "The picture " + path +
                                   " could not be read: the texture "
                                   "renders without it.";
    if (path.empty() || !FileExists(path)) return unreadable;
    // Takes the reader's messages in place of the real shell, so that they do not reach the user.
    VRecordingShell quiet;
    VImage picture;
    std::string damage;
    try {
        // An empty picture counts as unreadable here because SetPicture would not accept it
        // either.
        if (!LoadImageFile(picture, path, quiet, &damage) || picture.IsEmpty()) return unreadable;
    } catch (const std::exception&) {
        return unreadable;
    }
    if (!damage.empty()) return DamagedBitmapMessage(path, damage);
    return {};
}

std::string DamagedBitmapMessage(const std::string& path, const std::string& damage) {
    return "Bitmap " + path + " for texture is damaged (" + damage +
           "); the texture uses what could be read.";
}

void VBitmapTexture::SetPicture(VImage picture) {
    image = std::move(picture);
    loaded = !image.IsEmpty();
    if (!loaded) image.Clear();
}

void VBitmapTexture::Release() {
    image.Clear();
    loaded = false;
}

bool VBitmapTexture::TexelAt(const CVector& q, int& column, int& row) const {
    if (!loaded) return false;
    VSurfacePoint uv;
    if (!MapToUV(mapping, q, uv)) return false;
    // Written so that a NaN coordinate (from a degenerate point) is outside too.
    if (!(uv.u >= 0.0 && uv.u < 1.0 && uv.v >= 0.0 && uv.v < 1.0)) return false;
    // Multiplying and keeping the fraction tiles the picture: with 3 repetitions u = 0.5 gives
    // 1.5, the fraction is 0.5, and a picture 200 wide yields column 100.
    const double fu = FractionTowardZero(horizontalRepetitions * uv.u);
    const double fv = FractionTowardZero(verticalRepetitions * uv.v);
    const int width = image.GetWidth(), height = image.GetHeight();
    // Keeps the index inside the picture whatever the rounding. The upper bound is valid because a
    // loaded picture is at least one texel wide.
    column = std::clamp(static_cast<int>(width * fu), 0, width - 1);
    row = std::clamp(static_cast<int>(height * fv), 0, height - 1);
    return true;
}

// Does no range check or wrapping, so the position must lie inside the picture, as TexelAt
// delivers it.
CVector VBitmapTexture::TexelColour(int column, int row) const {
    const std::uint8_t* p = image.Pixel(column, row);
    return CVector(p[0], p[1], p[2]);
}

double VBitmapTexture::Red(int column, int row) const {
    const int width = image.GetWidth(), height = image.GetHeight();
    // Wraps by one picture size at most, which is enough for the neighbours BumpVector asks for:
    // with width 200, column -1 becomes 199 and column 200 becomes 0.
    if (column < 0) column += width;
    if (column >= width) column -= width;
    if (row < 0) row += height;
    if (row >= height) row -= height;
    return image.Pixel(column, row)[0] / 255.0;
}

// Takes three height points, one at the texel and two in the next row, and returns the normal of
// the plane through them. Equal heights give (0, 0, 1), which leaves the surface normal as it was.
// If the texel has red 0 and both neighbours have 255, a bump height of 15 gives (-15, 0, 1)
// before normalizing, a steep tilt.
CVector VBitmapTexture::BumpVector(int column, int row) const {
    const double h = bumpHeight;
    const CVector v1(0.0, 0.5, h * Red(column, row));
    const CVector v2(1.0, 0.0, h * Red(column - 1, row + 1));
    const CVector v3(1.0, 1.0, h * Red(column + 1, row + 1));
    return Normalized(CVector::Cross(v3 - v2, v1 - v2));
}

void VBitmapTexture::Evaluate(VLayer* layer, const CVector& point, const CVector& normal,
                              CVector& colour, CVector& filter, CVector& reflect,
                              CVector& normalOut) const {
    int column, row;
    // On a miss all the outputs keep the values the caller put in them.
    if (!layer || !TexelAt(layer->ToLocal(point), column, row)) return;
    if (bumpNormalFlag) {
        const CVector b = BumpVector(column, row);
        CVector t, u;
        TangentFrame(*layer, normal, t, u);
        const CVector bent = Normalized(normal * b.z + t * b.y + u * b.x);
        // A degenerate tangent frame or a zero sum can give a result that is not finite; the
        // caller's normal then stays.
        if (IsFinite(bent)) normalOut = bent;
    }
    // One flag is enough to fill all three outputs; ModifiesColor, ModifiesFilter and
    // ModifiesReflect tell which of them apply.
    if (colorFlag || filterFlag || reflectFlag) {
        const CVector texel = TexelColour(column, row);
        colour = texel;
        filter = texel;
        reflect = texel;
    }
}

void VBitmapTexture::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        imageFile.SerializeName(ar);
        ar.WriteByte(colorFlag);
        // Reflect comes before filter and horizontal before vertical, the reverse of the
        // checkerboard's record. The reading branch must keep the same order and widths.
        ar.WriteByte(reflectFlag);
        ar.WriteByte(filterFlag);
        ar.WriteByte(bumpNormalFlag);
        ar.WriteShort(mapping);
        ar.WriteWord(horizontalRepetitions);
        ar.WriteWord(verticalRepetitions);
        ar.WriteDouble(bumpHeight);
    } else {
        // Any other version leaves the settings as they were and reads nothing more.
        if (ar.ReadWord() != 1) return;
        imageFile.SerializeName(ar);
        colorFlag = ar.ReadByte();
        reflectFlag = ar.ReadByte();
        filterFlag = ar.ReadByte();
        bumpNormalFlag = ar.ReadByte();
        mapping = ar.ReadShort();
        horizontalRepetitions = ar.ReadWord();
        verticalRepetitions = ar.ReadWord();
        bumpHeight = ar.ReadDouble();
    }
}
