// Export of a workspace as a Wavefront OBJ model with an MTL file of its materials.
#pragma once

#include <string>

class CVeltraxDoc;
class VAppDirectory;

/// What an export wrote.
struct VObjExportResult {
    std::string mtlPath;
    size_t forms = 0;
    size_t points = 0;
    size_t polygons = 0;
    size_t materials = 0;
};

/// Writes every form's points in world coordinates to `objPath`, one `o` per form and one
/// `usemtl` per layer, and the layers' materials (their colours, hardness, index of
/// refraction and transparency) to an MTL file of the same name beside it; cameras and
/// lights become comments. A material file that cannot be read gets the defaults. Both
/// files are written atomically; throws VFileError when one cannot be.
VObjExportResult ExportObj(CVeltraxDoc& workspace, const VAppDirectory& app,
                           const std::string& objPath);
