// A render-time context for texture tests: a temporary application directory, a recording
// shell and the start-up noise generator.
#pragma once

#include "framework/RecordingShell.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "material/TextureContext.h"
#include "model/AppDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

/// Everything a texture's Prepare may use, with its own empty application directory.
struct VTextureTestContext {
    explicit VTextureTestContext(const std::string& name)
        : app((std::filesystem::path(testing::TempDir()) / ("veltrax_" + name)).string()) {
        std::filesystem::remove_all(app.GetRoot());
        app.CreateKindDirectories();
    }
    ~VTextureTestContext() {
        std::error_code ignored;
        std::filesystem::remove_all(app.GetRoot(), ignored);
    }

    /// The texture directory, ending in '/'.
    std::string TextureDirectory() const { return app.GetKindDirectory(VFileKind::Texture); }
    VTextureContext Context() { return VTextureContext{app, shell, noise}; }

    VAppDirectory app;
    VRecordingShell shell;
    VRandom random;
    VNoise noise{random};
};
