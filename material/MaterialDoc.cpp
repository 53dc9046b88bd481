// The material document: its .mat record, the texture list and the per-hit surface.
#include "material/MaterialDoc.h"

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
    previewBackground = 1;
    hardness = 10.0;
    indexOfRefraction = 1.0;
    phong = 1;
    specular = reflect = filter = color = CVector();
    name.clear();
}

void CMaterialDoc::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        if (viewTransfer) viewTransfer();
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
    for (uint16_t i = 0; i < count; ++i) {
        VTexture* texture = ar.ReadOwnedObjectOf<VTexture>();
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
