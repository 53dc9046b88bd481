// The plain data of the editing commands' dialogs, and the interface that runs them.
#pragma once

#include "edit/Primitives.h"
#include "model/Vector.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The picture buttons of the primitive chooser (dialog 157), in their order.
enum class VPrimitiveKind { None = 0, Sphere, Cylinder, Cone, Disk, Plane, Box };

/// "Extrude" (dialog 167): divisions 1..1000, the three vectors unlimited.
struct VExtrudeData {
    static constexpr int kDivisionsMin = 1, kDivisionsMax = 1000;
    int divisions = 1;
    CVector translation{-50, 0, 0};
    CVector scale{1, 1, 1};
    CVector rotation;
};

/// "Lathe" (dialog 166): divisions 1..1000 and "Sealed Center".
struct VLatheData {
    static constexpr int kDivisionsMin = 1, kDivisionsMax = 1000;
    int divisions = 12;
    bool sealedCenter = true;
};

/// "Form Properties" (dialog 118). `browse` is set by the command: the dialog calls it
/// when "Browse..." is pressed, after taking its values in, and refreshes its controls
/// from the data afterwards.
struct VFormPropertiesData {
    std::string name;                     // edit 277
    bool isClone = false;                 // check box 280
    std::vector<std::string> masterNames; // drop-down list 279: master candidates
    int masterIndex = -1;
    bool cloneControlsEnabled = true; // 280 and 279 are disabled for a master
    bool quickDraw = false;           // check box 188
    std::string fileName;             // read-only edit 147
    std::string externalName;         // edit 282
    std::string externalDescription;  // multi-line edit 278
    std::function<void(VFormPropertiesData&)> browse;
};

/// "Camera Properties" (dialog 119).
struct VCameraPropertiesData {
    std::string name; // edit 147
};

/// "Light Properties" (dialog 120): the name and the colour (0..255 per component).
struct VLightPropertiesData {
    std::string name;             // edit 147
    CVector color{255, 255, 255}; // colour button 179
};

/// "Layer Properties" (dialog 129). `browse` and `edit` are set by the command.
struct VLayerPropertiesData {
    std::string name;                                      // edit 215
    std::string materialFileName;                          // read-only edit 186
    std::function<void(VLayerPropertiesData&)> browse;     // button 187
    std::function<void(const VLayerPropertiesData&)> edit; // button 207
};

/// "Workspace Properties" (dialog 132). The buttons call back into the command.
struct VWorkspacePropertiesData {
    std::string name;                                                     // edit 147
    std::string description;                                              // multi-line edit 278
    std::string renderFileName;                                           // read-only edit 164
    std::string environmentFileName;                                      // read-only edit 166
    std::function<void(VWorkspacePropertiesData&)> browseRender;          // 163
    std::function<void(const VWorkspacePropertiesData&)> editRender;      // 206
    std::function<void(VWorkspacePropertiesData&)> browseEnvironment;     // 165
    std::function<void(const VWorkspacePropertiesData&)> editEnvironment; // 207
};

/// The modal dialogs of the editing commands. Each returns false when cancelled.
/// The Qt application implements it; tests script it.
class VEditDialogs {
public:
    virtual ~VEditDialogs() = default;
    /// The primitive chooser: the kind chosen, or None for Cancel.
    virtual VPrimitiveKind ChoosePrimitive() = 0;
    virtual bool Run(VSphereDefinition& data) = 0;
    virtual bool Run(VCylinderDefinition& data) = 0;
    virtual bool Run(VConeDefinition& data) = 0;
    virtual bool Run(VDiskDefinition& data) = 0;
    virtual bool Run(VPlaneDefinition& data) = 0;
    virtual bool Run(VBoxDefinition& data) = 0;
    virtual bool Run(VExtrudeData& data) = 0;
    virtual bool Run(VLatheData& data) = 0;
    virtual bool Run(VFormPropertiesData& data) = 0;
    virtual bool Run(VCameraPropertiesData& data) = 0;
    virtual bool Run(VLightPropertiesData& data) = 0;
    virtual bool Run(VLayerPropertiesData& data) = 0;
    virtual bool Run(VWorkspacePropertiesData& data) = 0;
};

/// Dialogs for a window that cannot show any: every one is cancelled.
class VNoEditDialogs : public VEditDialogs {
public:
    VPrimitiveKind ChoosePrimitive() override { return VPrimitiveKind::None; }
    bool Run(VSphereDefinition&) override { return false; }
    bool Run(VCylinderDefinition&) override { return false; }
    bool Run(VConeDefinition&) override { return false; }
    bool Run(VDiskDefinition&) override { return false; }
    bool Run(VPlaneDefinition&) override { return false; }
    bool Run(VBoxDefinition&) override { return false; }
    bool Run(VExtrudeData&) override { return false; }
    bool Run(VLatheData&) override { return false; }
    bool Run(VFormPropertiesData&) override { return false; }
    bool Run(VCameraPropertiesData&) override { return false; }
    bool Run(VLightPropertiesData&) override { return false; }
    bool Run(VLayerPropertiesData&) override { return false; }
    bool Run(VWorkspacePropertiesData&) override { return false; }
};
