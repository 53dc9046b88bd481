// Checking the render settings' values against their form view's ranges.
#include "render/RenderValues.h"

#include "render/settings/RenderDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Fifteen significant digits show a stored 0.1 as "0.1" and not its binary tail; the longest
// result, sign and exponent included, fits the buffer.
std::string Format(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

/// The value kept to the field's range; a warning when it had to change.
template <class T>
T Checked(double value, T fallback, int id, const std::string& name,
          std::vector<std::string>& warnings) {
    // Range and label both come from the form's field table, so a limit changed there changes this
    // check and its warning too.
    const VSettingsField& field = FindField(CRenderDoc::Fields(), id);
    double used;
    // NaN would pass through std::clamp unchanged and has no defined conversion to int, so it
    // takes the fallback; so do infinities, rather than an end of the range.
    if (!std::isfinite(value))
        used = double(fallback);
    else
        used = std::clamp(value, field.minimum, field.maximum);
    if (used != value || std::isnan(value))
        warnings.push_back(name + ": " + field.label + " " + Format(value) + " is outside " +
                           Format(field.minimum) + " .. " + Format(field.maximum) +
                           "; the render uses " + Format(used) + ".");
    // Converted only after the clamp: with a range of 1 to 100, a value of 1e12 reaches the cast
    // as 100.
    return T(used);
}
} // namespace

// Each field is checked on its own, and warnings already in the list are kept.
VRenderValues VRenderValues::From(const CRenderDoc& r, const std::string& name,
                                  std::vector<std::string>& warnings) {
    VRenderValues v;
    v.width = Checked<int>(r.width, CRenderDoc::kDefaultWidth, renderfield::kWidth, name, warnings);
    v.height =
        Checked<int>(r.height, CRenderDoc::kDefaultHeight, renderfield::kHeight, name, warnings);
    v.depthLimit = Checked<int>(r.depthLimit, CRenderDoc::kDefaultDepthLimit,
                                renderfield::kDepthLimit, name, warnings);
    v.octreeLimit = Checked<int>(r.octreeLimit, CRenderDoc::kDefaultOctreeLimit,
                                 renderfield::kOctreeLimit, name, warnings);
    v.quality = Checked<int>(r.jpegQuality, CRenderDoc::kDefaultJpegQuality,
                             renderfield::kJpegQuality, name, warnings);
    // A ratio that is no positive number cannot shape a pixel: the default, not an end.
    double ratio = r.pixelRatio;
    if (!std::isfinite(ratio) || ratio <= 0.0) {
        warnings.push_back(name + ": Pixel Ratio " + Format(ratio) +
                           " is not a positive number; the render uses " +
                           Format(CRenderDoc::kDefaultPixelRatio) + ".");
        v.pixelRatio = CRenderDoc::kDefaultPixelRatio;
    } else {
        // Only finite ratios above zero get here, so the fallback goes unused and an out-of-range
        // ratio moves to the nearest end.
        v.pixelRatio = Checked<double>(ratio, CRenderDoc::kDefaultPixelRatio,
                                       renderfield::kPixelRatio, name, warnings);
    }
    v.autoDisplay = r.autoDisplayRender != 0;
    return v;
}
