// VNoiseTexture: the base of the textures that sample the render's noise generator.
#pragma once

#include "material/Texture.h"

class VNoise;

/// A texture that takes the context's noise generator before a render and lets go of it
/// after; while it holds none, evaluating has no effect.
class VNoiseTexture : public VTexture {
    VELTRAX_DECLARE_CLASS(VNoiseTexture)

    /// Takes the noise generator of the context.
    void Prepare(const VTextureContext& context) override;
    /// Lets go of the noise generator; evaluating then has no effect.
    void Release() override { noise = nullptr; }

    /// The noise generator the texture samples; set before a render, never stored.
    const VNoise* noise = nullptr;
};
