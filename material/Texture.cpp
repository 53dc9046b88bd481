// The texture base class: no data, no effect, registered under its own name.
#include "material/Texture.h"

#include "model/ArchiveStream.h"
#include "model/MemoryFile.h"

// Gives textures their do-nothing defaults and a Clone that works for derived classes through
// their own Serialize, so a field missing from the record comes back at its default.
VELTRAX_IMPLEMENT_SERIAL(VTexture, CObject::classInfo, 0);

void VTexture::Prepare(const VTextureContext&) {}

bool VTexture::EditProperties(VTextureDialogs&) {
    return false;
}

void VTexture::Evaluate(VLayer*, const CVector&, const CVector&, CVector&, CVector&, CVector&,
                        CVector&) const {}

std::unique_ptr<VTexture> VTexture::Clone() const {
    VMemoryFile file;
    {
        VArchiveStream out(file, VArchiveStream::Mode::Store);
        // The inner scope destroys the storing archive before TakeBytes runs, so whatever its
        // destructor still writes is included.
        out.WriteObject(this);
    }
    VMemoryFile copy(file.TakeBytes());
    VArchiveStream in(copy, VArchiveStream::Mode::Load);
    std::unique_ptr<VTexture> texture(in.ReadOwnedObjectOf<VTexture>());
    in.FinishLoad();
    return texture;
}
