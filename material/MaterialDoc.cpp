// The material document: its .mat record, the texture list and the per-hit surface.
#include "material/MaterialDoc.h"

#include "framework/Shell.h"
#include "model/ArchiveStream.h"
#include "model/Link.h"

#include <algorithm>

VELTRAX_IMPLEMENT_SERIAL(CMaterialDoc, VDocument::classInfo, 0);

namespace {
void Clamp255(CVector& v) {
    v.x = std::clamp(v.x, 0.0, 255.0);
    v.y = std::clamp(v.y, 0.0, 255.0);
    v.z = std::clamp(v.z, 0.0, 255.0);
}
} // namespace

bool CMaterialDoc::OnNewDocument() {
    if (!VDocument::OnNewDocument()) return false;
    SetModifiedFlag();
    return true;
}

void CMaterialDoc::DeleteContents() {
    textures.clear();
    unknownTexturesSkipped = 0;
    previewBackground = 1;
    hardness = 10.0;
    indexOfRefraction = 1.0;
    phong = 1;
    specular = reflect = filter = color = CVector();
    name.clear();
}

bool CMaterialDoc::OnOpenDocument(const std::string& path, VShell& shell) {
    if (!VDocument::OnOpenDocument(path, shell)) return false;
    if (unknownTexturesSkipped > 0)
        shell.MessageBox(UnknownTexturesMessage(path, unknownTexturesSkipped), VMessageButtons::Ok,
                         VMessageIcon::Exclamation);
    return true;
}

bool CMaterialDoc::OnSaveDocument(const std::string& path, VShell& shell) {
    // A refused value would otherwise be saved as the old one while the user sees the new.
    if (!TransferFromView()) return false;
    return VDocument::OnSaveDocument(path, shell);
}

std::string UnknownTexturesMessage(const std::string& path, size_t skipped) {
    return path + "\n" + std::to_string(skipped) +
           " of the material's textures could not be read: they start with a texture of a "
           "kind this version does not know.\nThe material opens with what could be read; "
           "saving it leaves the others out.";
}

void CMaterialDoc::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        if (viewTransfer) viewTransfer(false);
        ar.WriteWord(1);
        ar.WriteWord(phong);
        ar.WriteDouble(indexOfRefraction);
        ar.WriteDouble(hardness);
        ar.WriteString(name);
        specular.Serialize(ar);
        reflect.Serialize(ar);
        filter.Serialize(ar);
        color.Serialize(ar);
        if (textures.size() > 0xFFFF) throw VStreamError(VStreamCause::BadIndex);
        ar.WriteWord(static_cast<uint16_t>(textures.size()));
        for (const auto& texture : textures)
            ar.WriteObject(texture.get());
        return;
    }
    if (ar.ReadWord() != 1) return;
    phong = ar.ReadWord();
    indexOfRefraction = ar.ReadDouble();
    hardness = ar.ReadDouble();
    name = ar.ReadString();
    specular.Serialize(ar);
    reflect.Serialize(ar);
    filter.Serialize(ar);
    color.Serialize(ar);
    uint16_t count = ar.ReadWord();
    ar.RequireAvailable(count, 2); // every reference takes at least its tag word
    textures.clear();
    textures.reserve(count);
    unknownTexturesSkipped = 0;
    for (uint16_t i = 0; i < count; ++i) {
        VTexture* texture = nullptr;
        try {
            texture = ar.ReadOwnedObjectOf<VTexture>();
        } catch (const VStreamError& e) {
            // A class this program does not know (a newer version's texture) is refused before
            // anything of it is made. Its record's length is not stored, so nothing after it
            // can be read: the material keeps what came before. Other damage fails the load.
            if (e.Cause() != VStreamCause::BadClass) throw;
            unknownTexturesSkipped = size_t(count - i);
            return;
        }
        // A stored list never holds a null entry; one in a file is not a material.
        if (!texture) throw VStreamError(VStreamCause::BadClass);
        textures.emplace_back(texture);
    }
}

void CMaterialDoc::ApplyTextures(VLayer* layer, const CVector& point, const CVector& normal,
                                 CVector& colourOut, CVector& filterOut, CVector& reflectOut,
                                 CVector& normalOut) const {
    // The sums start from zero whatever the caller left in the outputs.
    colourOut = filterOut = reflectOut = normalOut = CVector();
    bool colourSet = false, filterSet = false, reflectSet = false, normalSet = false;
    for (const auto& texture : textures) {
        CVector c = color, f = filter, r = reflect, n = normal;
        texture->Evaluate(layer, point, normal, c, f, r, n);
        if (texture->ModifiesColor()) {
            colourOut.AddTo(c);
            colourSet = true;
        }
        if (texture->ModifiesFilter()) {
            filterOut.AddTo(f);
            filterSet = true;
        }
        if (texture->ModifiesReflect()) {
            reflectOut.AddTo(r);
            reflectSet = true;
        }
        if (texture->ModifiesNormal()) {
            normalOut.AddTo(n);
            normalSet = true;
        }
    }
    if (colourSet)
        Clamp255(colourOut);
    else
        colourOut = color;
    if (filterSet)
        Clamp255(filterOut);
    else
        filterOut = filter;
    if (reflectSet)
        Clamp255(reflectOut);
    else
        reflectOut = reflect;
    if (normalSet)
        normalOut.Normalize();
    else
        normalOut = normal;
}

bool CMaterialDoc::CanTransmit() const {
    for (const auto& texture : textures)
        if (texture->ModifiesFilter()) return true;
    return !(filter.x == 0.0 && filter.y == 0.0 && filter.z == 0.0);
}

void CMaterialDoc::PrepareTextures(const VTextureContext& context) {
    for (const auto& texture : textures)
        texture->Prepare(context);
}

void CMaterialDoc::ReleaseTextures() {
    for (const auto& texture : textures)
        texture->Release();
}

CMaterialDoc* GetMaterial(const VMaterialLink& link) {
    return dynamic_cast<CMaterialDoc*>(link.GetDocument());
}
