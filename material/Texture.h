// VTexture: the base of every texture a material applies at a ray hit.
#pragma once

#include "model/CObject.h"

#include <memory>
#include <string>

class CVector;
class VLayer;
struct VTextureContext;
class VTextureDialogs;

/// A texture changes some of a material's channels (colour, filter, reflect, normal) at
/// a hit point, in the hit layer's axis space. The base class holds no data and writes
/// nothing; each texture class writes its own fields starting with a version word.
class VTexture : public CObject {
    VELTRAX_DECLARE_CLASS(VTexture)

    /// The name shown in the material's texture list.
    virtual std::string GetName() const { return ""; }
    /// Runs the texture's properties dialog through the user interface's dialogs; true when
    /// the user took the edited values (OK), false after Cancel or for a texture without one.
    virtual bool EditProperties(VTextureDialogs& dialogs);
    /// Makes the texture ready before a render (load an image, derive constants, take the
    /// noise generator); the context's services outlive the render.
    virtual void Prepare(const VTextureContext& context);
    /// Frees what Prepare made, after the render.
    virtual void Release() {}
    /// True when the colour result of Evaluate is used.
    virtual bool ModifiesColor() const { return false; }
    /// True when the filter result of Evaluate is used.
    virtual bool ModifiesFilter() const { return false; }
    /// True when the reflect result of Evaluate is used.
    virtual bool ModifiesReflect() const { return false; }
    /// True when the normal result of Evaluate is used.
    virtual bool ModifiesNormal() const { return false; }
    /// Computes the texture at world point `point` with unit normal `normal` on `layer`.
    /// colour, filter and reflect arrive holding the material's base values and
    /// normalOut the normal; the texture overwrites the channels it changes. Called from
    /// several render threads at once, so it must not change the texture.
    virtual void Evaluate(VLayer* layer, const CVector& point, const CVector& normal,
                          CVector& colour, CVector& filter, CVector& reflect,
                          CVector& normalOut) const;

    /// An independent texture of the same class with the same stored values (made by writing
    /// and reading its record, so doubles are kept bit for bit); what Prepare made is not copied.
    std::unique_ptr<VTexture> Clone() const;
};
