// The application's one random sequence together with the noise generator built from it.
#pragma once

#include "material/Noise.h"
#include "material/Random.h"

/// What the application (or the headless renderer) makes once at start-up: the shared random
/// sequence, and the noise generator, which takes the sequence's first 8192 values while it is
/// built, before anything else can draw. Hand `random` to whatever draws later (the stars of
/// the background) and `noise` to the textures (VTextureContext). Not copyable: there is one.
struct VStartupRandom {
    VStartupRandom() = default;
    VStartupRandom(const VStartupRandom&) = delete;
    VStartupRandom& operator=(const VStartupRandom&) = delete;

    VRandom random; // declared first, so it exists before the noise draws from it
    const VNoise noise{random};
};
