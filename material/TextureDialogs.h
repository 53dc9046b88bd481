// VTextureDialogs: the texture properties dialogs and the Add Texture chooser, run by the UI.
#pragma once

class VBitmapTexture;
class VCheckTexture;
class VCloudsTexture;
class VColorRangeTexture;
class VGraniteTexture;
class VMarbleTexture;
class VRadialWaveTexture;
class VRollingBumpsTexture;
class VRoughnessTexture;
class VWoodRangeTexture;
class VWoodTexture;

/// The modal dialogs of the material window. Each Edit runs a texture's properties dialog
/// on the values it is given (a copy of the texture) and answers true when the dialog ended
/// with OK, the values then holding what the user entered; on Cancel they are left alone.
class VTextureDialogs {
public:
    virtual ~VTextureDialogs() = default;
    /// The Add Texture chooser; true on OK with the chosen kind number (0 when nothing was
    /// selected).
    virtual bool ChooseTextureKind(int& kind) = 0;
    virtual bool Edit(VBitmapTexture& values) = 0;
    virtual bool Edit(VCheckTexture& values) = 0;
    virtual bool Edit(VCloudsTexture& values) = 0;
    virtual bool Edit(VColorRangeTexture& values) = 0;
    virtual bool Edit(VGraniteTexture& values) = 0;
    virtual bool Edit(VMarbleTexture& values) = 0;
    virtual bool Edit(VRadialWaveTexture& values) = 0;
    virtual bool Edit(VRollingBumpsTexture& values) = 0;
    virtual bool Edit(VRoughnessTexture& values) = 0;
    virtual bool Edit(VWoodRangeTexture& values) = 0;
    virtual bool Edit(VWoodTexture& values) = 0;
};

/// Runs the dialog of `texture` on a copy of its values and copies them back only on OK.
template <typename T> bool EditTextureCopy(T& texture, VTextureDialogs& dialogs) {
    T copy(texture);
    if (!dialogs.Edit(copy)) return false;
    texture = copy;
    return true;
}
