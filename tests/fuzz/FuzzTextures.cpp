// Feeds arbitrary bytes to every texture class's record and to a colour map, then prepares and
// evaluates what was read at a few points, so hostile field values are exercised too.
#include "framework/Shell.h"
#include "material/BitmapTexture.h"
#include "material/ColorMap.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "material/Texture.h"
#include "material/TextureContext.h"
#include "model/AppDirectory.h"
#include "model/ArchiveStream.h"
#include "model/Layer.h"
#include "model/MemoryFile.h"
#include "render/RenderRegistration.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

const char* const textureClasses[] = {
    "VCheckTexture",   "VRadialWaveTexture", "VRollingBumpsTexture", "VWoodTexture",
    "VMarbleTexture",  "VCloudsTexture",     "VWoodRangeTexture",    "VColorRangeTexture",
    "VGraniteTexture", "VRoughnessTexture",  "VBitmapTexture",
};
constexpr size_t classCount = sizeof(textureClasses) / sizeof(textureClasses[0]);

const CVector samplePoints[] = {{0, 0, 0}, {0.5, -0.25, 0.7}, {-50, 50, -0.001}, {1e6, 1e-9, -1e6}};
const CVector sampleNormals[] = {{0, 0, 1}, {0.6, 0, 0.8}, {0, -1, 0}};

/// A shell that answers every message with OK.
class VSilentShell : public VShell {
public:
    VMessageAnswer MessageBox(const std::string&, VMessageButtons, VMessageIcon) override {
        return VMessageAnswer::Ok;
    }
    void SetStatusText(const std::string&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

/// A 3 x 2 picture with different reds, so bumps and wrap-around are exercised.
VImage SmallPicture() {
    VImage image;
    image.Create(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(40 * x + 100 * y);
            p[1] = static_cast<uint8_t>(x);
            p[2] = static_cast<uint8_t>(y);
        }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRenderLayer(), true);
    (void)registered;
    // Built once for the run, as the application builds them at start-up.
    static VRandom random;
    static const VNoise noise(random);
    static const VAppDirectory app("/nonexistent/veltrax-fuzz");
    static VSilentShell shell;
    if (size == 0) return 0;

    // The first byte picks the class; the rest is its record.
    const size_t choice = data[0] % (classCount + 1);
    VMemoryFile file(std::vector<uint8_t>(data + 1, data + size));
    VArchiveStream ar(file, VArchiveStream::Mode::Load);
    try {
        if (choice == classCount) {
            ColorMap map;
            map.Serialize(ar);
            for (double x : {-1.0, 0.0, 0.3, 0.5, 1.0, 2.0})
                (void)map.Lookup(x);
            return 0;
        }
        const VClassInfo* info = FindRegisteredClass(textureClasses[choice]);
        if (!info || !info->create) return 0;
        std::unique_ptr<VTexture> texture(static_cast<VTexture*>(info->create()));
        texture->Serialize(ar);
        (void)texture->GetName();
        // The bitmap texture would read a file named by the input; give it a picture instead.
        if (texture->IsKindOf(VBitmapTexture::classInfo))
            static_cast<VBitmapTexture*>(texture.get())->SetPicture(SmallPicture());
        else
            texture->Prepare(VTextureContext{app, shell, noise});
        VLayer layer;
        for (const CVector& p : samplePoints) {
            for (const CVector& n : sampleNormals) {
                CVector colour, filter, reflect, normal = n;
                texture->Evaluate(&layer, p, n, colour, filter, reflect, normal);
            }
        }
        texture->Release();
    } catch (const VStreamError&) {
    }
    return 0;
}
