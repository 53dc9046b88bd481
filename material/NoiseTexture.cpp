// The noise generator hand-over shared by the noise textures.
#include "material/NoiseTexture.h"

#include "material/TextureContext.h"

VELTRAX_IMPLEMENT_ABSTRACT(VNoiseTexture, VTexture::classInfo);

void VNoiseTexture::Prepare(const VTextureContext& context) {
    noise = &context.noise;
}
