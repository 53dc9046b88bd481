// Import of a Wavefront OBJ model: forms with a layer per material, and material files for them.
#pragma once

#include "model/Object.h"
#include "model/Vector.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CVeltraxDoc;
class VAppDirectory;
class VObject;

/// Points, polygons and layers one imported form may hold.
inline constexpr size_t kImportFormEntryLimit = kFormEntryLimit;

/// What an import made. The forms are not yet roots of any workspace.
struct VObjImportResult {
    std::vector<std::unique_ptr<VObject>> forms;
    /// Material and texture files written (names below their kind directories).
    std::vector<std::string> materialFiles;
    std::vector<std::string> textureFiles;
    size_t faces = 0;         // faces read (of three vertices or more)
    size_t polygons = 0;      // polygons made (non-planar faces become several)
    size_t fanSplitFaces = 0; // faces that were not planar
    size_t skippedFaces = 0;  // faces of fewer than three vertices
    /// Problems that did not stop the import (a missing MTL file, a texture that is
    /// not a JPEG), each naming its file and line.
    std::vector<std::string> warnings;
    /// World bounds of every imported point (empty: minimum above maximum).
    CVector minimum{1e300, 1e300, 1e300}, maximum{-1e300, -1e300, -1e300};
};

/// Reads `objPath` and the MTL files it names, builds one form per group and object
/// (split where one would pass kImportFormEntryLimit) with one layer per material,
/// and writes a .MAT file per material into the material directory (and copies
/// JPEG diffuse maps into the texture directory) under names that never replace an
/// existing file. Form file names come from `workspace`. Throws VObjError or
/// VFileError; then nothing is left behind.
VObjImportResult ImportObj(const std::string& objPath, CVeltraxDoc& workspace,
                           const VAppDirectory& app);

struct VObjModel;

/// Builds the forms of a parsed model into `result` (the part of ImportObj that
/// touches no file): `materialFiles` maps usemtl names to material file names.
void BuildImportedForms(const VObjModel& model,
                        const std::map<std::string, std::string>& materialFiles,
                        CVeltraxDoc& workspace, VObjImportResult& result);

/// Gives a new workspace a camera, a light and views that see the whole imported
/// model, and the four views of a new workspace (the Camera view through the camera).
void FrameImportedModel(CVeltraxDoc& workspace, const CVector& minimum, const CVector& maximum);
