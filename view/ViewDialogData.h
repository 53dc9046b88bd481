// The plain data of the view type and view properties dialogs.
#pragma once

#include <string>
#include <vector>

/// "View Type" (dialog 164): the radio button chosen, as a view type
/// (1 Top, 2 Front, 3 Right, 4 Camera: the button's index plus 1).
struct VViewTypeDialogData {
    int viewType = 2;
};

/// "Parallel View Properties" (dialog 116) with the ranges its fields accept.
struct VParallelViewPropertiesData {
    static constexpr double kViewWidthMin = 0.01, kViewWidthMax = 30000;
    static constexpr double kWorldWidthMin = 0, kWorldWidthMax = 30000;
    static constexpr double kGridSizeMin = 0, kGridSizeMax = 30000;
    double viewWidth = 100;   // edit 109
    double worldWidth = 1000; // edit 110
    double gridSize = 10;     // edit 105
    bool gridSnap = false;    // check box 196
};

/// "Camera View Properties" (dialog 165): the workspace's cameras by name in
/// root-list order, the entry chosen (-1 for none) and the display flag.
struct VCameraViewPropertiesData {
    std::vector<std::string> cameras; // drop-down list 131
    int selected = -1;
    bool displayEditingObjects = true; // check box 228
};
