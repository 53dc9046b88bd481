// The table of texture classes and their creation through the class registry.
#include "material/TextureKinds.h"

#include "material/Texture.h"

#include <array>

namespace {
// Ties the kind numbers and display names of textures to the class names used to create them. A
// chosen kind is looked up in kChooser, its class name goes to the class registry, and the
// registry's create function makes the object. Both tables are constant, so the spans handed out
// stay valid for the whole run.
constexpr std::array<VTextureKind, 11> kAll{{
    {"VBitmapTexture", "Bitmap", 1},
    {"VRadialWaveTexture", "Radial Wave", 3},
    {"VWoodTexture", "Wood", 4},
    {"VMarbleTexture", "Marble", 5},
    {"VCheckTexture", "Checkerboard", 6},
    {"VColorRangeTexture", "Color Range", 7},
    {"VCloudsTexture", "Clouds", 8},
    {"VGraniteTexture", "Granite", 9},
    {"VRoughnessTexture", "Roughness", 12},
    {"VRollingBumpsTexture", "Rolling Bumps", 0},
    {"VWoodRangeTexture", "Wood - Range", 0},
}};

constexpr std::array<VTextureKind, 9> kChooser{{
    {"VBitmapTexture", "Bitmap", 1},
    {"VRadialWaveTexture", "Radial Wave", 3},
    {"VWoodTexture", "Wood", 4},
    {"VCheckTexture", "Checkerboard", 6},
    {"VMarbleTexture", "Marble", 5},
    {"VCloudsTexture", "Clouds", 8},
    {"VGraniteTexture", "Granite", 9},
    {"VRoughnessTexture", "Roughness", 12},
    {"VColorRangeTexture", "Color Range", 7},
}};
} // namespace

std::span<const VTextureKind> AllTextureKinds() {
    return kAll;
}

std::span<const VTextureKind> ChooserTextureKinds() {
    return kChooser;
}

std::unique_ptr<VTexture> CreateTextureByClassName(std::string_view className) {
    const VClassInfo* info = FindRegisteredClass(className);
    // The ancestry check comes before create because the static_cast below is valid only for a
    // VTexture. The tables are not consulted, so Rolling Bumps can be made here though its kind is
    // 0.
    if (!info || !info->create || !info->IsDerivedFrom(VTexture::classInfo)) return nullptr;
    return std::unique_ptr<VTexture>(static_cast<VTexture*>(info->create()));
}

std::unique_ptr<VTexture> CreateTextureOfKind(int kind) {
    // Zero marks classes outside the chooser and also means nothing was selected. Kind 12 gives a
    // VRoughnessTexture, while 2, 10 and 11 match no entry and give null.
    if (kind <= 0) return nullptr;
    for (const VTextureKind& entry : kChooser)
        if (entry.kind == kind) return CreateTextureByClassName(entry.className);
    return nullptr;
}
