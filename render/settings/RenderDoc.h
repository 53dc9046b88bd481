// CRenderDoc: the render-settings document (.rdr) with the parameters of one render.
#pragma once

#include "render/settings/SettingsDocument.h"
#include "render/settings/SettingsField.h"

#include <cstdint>
#include <span>
#include <string>

class VRenderLink;

/// The smallest and largest picture side the settings accept (and a render uses).
inline constexpr int kMinRenderSide = 2;
inline constexpr int kMaxRenderSide = 30000;

/// The control ids of the render settings' fields in their form view (dialog template 112).
namespace renderfield {
inline constexpr int kName = 147, kWidth = 127, kHeight = 111, kPixelRatio = 160,
                     kJpegQuality = 198, kOctreeLimit = 151, kDepthLimit = 154,
                     kAutoDisplayRender = 199;
} // namespace renderfield

/// Picture size, pixel shape, the tracer's two limits, JPEG quality and whether the
/// finished picture is opened. The values are plain members; the form view and the
/// render job read and write them directly.
class CRenderDoc : public VSettingsDocument {
    VELTRAX_DECLARE_CLASS(CRenderDoc)

    static constexpr int16_t kDefaultWidth = 160;
    static constexpr int16_t kDefaultHeight = 120;
    static constexpr int16_t kDefaultDepthLimit = 3;
    static constexpr double kDefaultPixelRatio = 1.0;
    static constexpr int16_t kDefaultOctreeLimit = 6;
    static constexpr uint16_t kDefaultJpegQuality = 80;
    static constexpr uint8_t kDefaultAutoDisplayRender = 1;

    int16_t width = kDefaultWidth;
    int16_t height = kDefaultHeight;
    /// Ray generations the tracer may use; primary rays are generation 1.
    int16_t depthLimit = kDefaultDepthLimit;
    /// Width of a pixel divided by its height.
    double pixelRatio = kDefaultPixelRatio;
    /// Deepest octree level that may still be split; the root is level 1.
    int16_t octreeLimit = kDefaultOctreeLimit;
    uint16_t jpegQuality = kDefaultJpegQuality;
    /// 1: open the finished picture as an image document.
    uint8_t autoDisplayRender = kDefaultAutoDisplayRender;
    std::string name;

    /// Version word 1, Width, Height, Depth Limit, Pixel Ratio, Octree Limit, JPEG
    /// Quality, Auto Display Render (byte), Name. A stored version other than 1 reads
    /// nothing more and keeps the current values. A stored Pixel Ratio that is not a
    /// positive number (NaN, infinite, 0, negative) makes the file damaged: VStreamError.
    void Serialize(VArchiveStream& ar) override;
    /// Puts every member back to its default.
    void DeleteContents() override;

    /// The form view's fields in data-exchange order, with their accepted ranges.
    static std::span<const VSettingsField> Fields();
    /// True when every number lies in the range its field accepts (a file may hold
    /// anything; the render job checks before it trusts a picture size).
    bool IsWithinRanges() const;
};

/// The render settings a workspace's link has loaded, or null.
CRenderDoc* GetRenderDoc(const VRenderLink& link);
