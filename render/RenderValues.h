// The render settings a render job uses, each checked against the range its form view
// accepts, with a warning for every value that had to be changed.
#pragma once

#include "render/settings/RenderDoc.h"

#include <string>
#include <vector>

/// The numbers of one render. A damaged or hand-made settings file can hold anything; a
/// size of 1 or 0 would break the image plane and a limit of 30000 would run without end,
/// so each value outside its range is taken to the nearest end of it, and said so.
struct VRenderValues {
    int width = 160, height = 120, depthLimit = 3, octreeLimit = 6, quality = 80;
    double pixelRatio = 1.0;
    bool autoDisplay = true;

    /// The values of settings; for each one changed, a warning naming settingsName, the
    /// field, its value and what the render uses instead is appended to warnings.
    static VRenderValues From(const CRenderDoc& settings, const std::string& settingsName,
                              std::vector<std::string>& warnings);
};
