// The Wavefront OBJ and MTL reader: text in, a plain mesh description out, every fault named by
// line.
#pragma once

#include "model/Vector.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// A fault in an OBJ or MTL file; `what()` names the file and the line.
class VObjError : public std::runtime_error {
public:
    VObjError(const std::string& file, int line, const std::string& problem);
    const std::string& File() const { return file; }
    int Line() const { return line; }

private:
    std::string file;
    int line;
};

/// A face: `count` position indices (0-based) starting at `first` in VObjModel::faceVertices.
struct VObjFace {
    uint32_t first = 0;
    uint32_t count = 0;
};

/// The faces of one group (an `o` or `g` name) that share one `usemtl` material.
struct VObjRun {
    std::string material;
    std::vector<VObjFace> faces;
};

/// One group: its name and its faces by material, in the order the materials first appear.
struct VObjGroup {
    std::string name;
    std::vector<VObjRun> runs;
};

/// What an OBJ file describes, ready for building forms.
struct VObjModel {
    std::vector<CVector> positions;
    std::vector<uint32_t> faceVertices;
    std::vector<VObjGroup> groups;
    /// The `mtllib` names as written, each checked to stay inside the model's directory.
    std::vector<std::string> materialLibraries;
    /// Faces of fewer than three vertices, left out.
    size_t skippedFaces = 0;
    size_t FaceCount() const;
};

/// One `newmtl` entry of an MTL file; absent values keep the material's defaults.
struct VObjMaterial {
    std::string name;
    std::optional<CVector> diffuse;   // Kd, 0..1
    std::optional<CVector> specular;  // Ks, 0..1
    std::optional<double> shininess;  // Ns
    std::optional<double> refraction; // Ni
    std::optional<double> opacity;    // d, or 1 - Tr
    /// map_Kd as written (checked to stay inside the model's directory); empty when absent.
    std::string diffuseMap;
};

/// Longest line accepted; longer lines are refused rather than read without end.
inline constexpr size_t kObjMaxLineLength = 1u << 16;
/// Most vertices in one face.
inline constexpr size_t kObjMaxFaceVertices = 4096;

/// Parses OBJ text. `fileName` only names the file in messages. Throws VObjError on
/// the first fault: an index of 0, out of range or relative past the start; a
/// coordinate that is not a finite number; a line too long; a `mtllib` path that
/// leaves the model's directory. Unknown statements are ignored.
VObjModel ParseObj(std::string_view text, const std::string& fileName);

/// Parses MTL text; throws VObjError like ParseObj (map_Kd paths must stay inside
/// the model's directory; colours and numbers must be finite).
std::vector<VObjMaterial> ParseMtl(std::string_view text, const std::string& fileName);

/// True when a name from a model file is relative and has no ".." component, so it
/// resolves inside the directory that holds the model.
bool ObjPathStaysInside(std::string_view path);
