// The texture base class: no data, no effect, registered under its own name.
#include "material/Texture.h"

VELTRAX_IMPLEMENT_SERIAL(VTexture, CObject::classInfo, 0);

void VTexture::Prepare(const VTextureContext&) {}

bool VTexture::EditProperties(VShell&) {
    return false;
}

void VTexture::Evaluate(VLayer*, const CVector&, const CVector&, CVector&, CVector&, CVector&,
                        CVector&) const {}
