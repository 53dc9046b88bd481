// Import of a Wavefront OBJ model: groups become forms, material runs layers, MTL entries .MAT
// files.
#include "edit/ObjImport.h"

#include "edit/ObjReader.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "material/BitmapTexture.h"
#include "material/MaterialDoc.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

namespace {

// Turns a parsed OBJ model into forms, layers and polygons, with material and texture files of its
// own. ImportObj reads the model, its libraries and its pictures into memory, has FormBuilder make
// the forms, and writes the new files last, so that a failure on the way leaves none behind.
// FormBuilder goes through groups, runs and faces, and opens a form or layer only when a face
// needs one. The finished forms go to the caller in the result; FrameImportedModel separately adds
// a camera and a light and fits the views to given bounds.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Takes off the directory and the last extension: "models/car.v2.obj" gives "car.v2". A name whose
// only dot comes first is kept whole.
std::string StemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The result includes the dot and is upper case, so "wood.jpg" gives ".JPG". A dot that belongs to
// a directory does not count: "maps.d/wood" gives an empty text.
std::string ExtensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = char(std::toupper((unsigned char)c));
    return ext;
}

/// Letters, digits, '-' and '_' of a name from the model, upper case (the system's own names are).
std::string FileNamePart(const std::string& text) {
    // A run of other characters becomes one underscore, and one at the start is dropped: "Red
    // Oak!" gives "RED_OAK_". At most 40 characters are kept, and if none remain the part is
    // "OBJ".
    std::string part;
    for (char c : text) {
        if (std::isalnum((unsigned char)c) || c == '-' || c == '_')
            part += char(std::toupper((unsigned char)c));
        else if (!part.empty() && part.back() != '_')
            part += '_';
        if (part.size() >= 40) break;
    }
    return part.empty() ? "OBJ" : part;
}

/// `base` + `extension` in `directory`, or base-2, base-3 ... : a name no file has and
/// none of `taken` has.
std::string FreeName(const std::string& directory, const std::string& base,
                     const std::string& extension, std::set<std::string>& taken) {
    // `taken` is needed beside the disk test because names are chosen before any file is written;
    // two materials of the same name part would otherwise get the same file.
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base + extension : base + "-" + std::to_string(n) + extension;
        if (!taken.count(name) && !FileExists(directory + name)) {
            taken.insert(name);
            return name;
        }
    }
}

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path, uint64_t(2) << 30);
    return std::string(bytes.begin(), bytes.end());
}

// Values outside 0 to 1 are clamped before scaling: 0.8 becomes 204 and 1.5 becomes 255.
double Channel(double v) {
    return std::clamp(v, 0.0, 1.0) * 255.0;
}
CVector Colour(const CVector& c) {
    return CVector(Channel(c.x), Channel(c.y), Channel(c.z));
}

/// The material document for one MTL entry.
void ApplyMtl(const VObjMaterial& m, CMaterialDoc& doc) {
    doc.name = m.name;
    // Without a diffuse colour the material becomes light grey, 204 in each channel. The other
    // optional entries leave the document's own default when they are absent.
    doc.color = Colour(m.diffuse.value_or(CVector(0.8, 0.8, 0.8)));
    if (m.specular) doc.specular = Colour(*m.specular);
    if (m.shininess) doc.hardness = std::clamp(*m.shininess, 0.01, 30000.0);
    if (m.refraction) doc.indexOfRefraction = std::clamp(*m.refraction, 0.01, 100.0);
    if (m.opacity) {
        // Opacity is turned into an equal filter in the three channels: 0.75 gives 0.25 * 255 =
        // 63.75. ExportObj averages the filter back to the same opacity.
        double t = Channel(1.0 - *m.opacity);
        doc.filter = CVector(t, t, t);
    }
}

/// A material read from the MTL files, with where it came from for messages.
struct KnownMaterial {
    VObjMaterial entry;
    std::string mtlPath;
};

/// Files written so far; removed again unless the import completes.
class WrittenFiles {
public:
    // Runs during stack unwinding too, so an exception in a later write removes the files already
    // written.
    ~WrittenFiles() {
        if (!kept)
            for (const std::string& path : paths)
                RemoveFile(path);
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        WriteFileAtomically(path, bytes);
        // Recorded only after the write has returned, so the destructor never removes a file that
        // this object did not write.
        paths.push_back(path);
    }
    void Keep() { kept = true; }

private:
    std::vector<std::string> paths;
    bool kept = false;
};

/// Builds the forms of one group, starting a new part when the entry limit is near.
class FormBuilder {
public:
    // The two arrays have one slot per model position and serve all groups. Stamps start at 0 and
    // StartPart raises `stamp` to 1 before the first point is made, so no slot counts as filled at
    // first.
    FormBuilder(const VObjModel& model, CVeltraxDoc& workspace, VObjImportResult& result)
        : model(model), workspace(workspace), result(result),
          localPoint(model.positions.size(), nullptr), pointStamp(model.positions.size(), 0) {}

    void Build(const VObjGroup& group, const std::map<std::string, std::string>& materialFiles) {
        partNumber = 0;
        groupName = group.name;
        for (const VObjRun& run : group.runs) {
            auto file = materialFiles.find(run.material);
            // An empty file name means that no material file is known for this run; StartLayer
            // then leaves the layer's material alone.
            layerMaterial = file == materialFiles.end() ? std::string() : file->second;
            layerName = run.material.empty() ? "Layer" : run.material;
            // Makes the first face of the run open a new layer; a run without faces therefore
            // leaves no empty layer.
            layer = nullptr;
            for (const VObjFace& face : run.faces)
                AddFace(face);
        }
        // Closes the last part. For a group without faces no form was opened, and FinishPart
        // returns at once.
        FinishPart();
    }

private:
    void AddFace(const VObjFace& face) {
        // A fan split makes count - 2 triangles: reserve for the worst case.
        size_t newPoints = 0;
        // Counts the points this face would add to the current part. A repeated vertex counts
        // twice, which only makes the estimate larger.
        for (uint32_t i = 0; i < face.count; ++i)
            if (pointStamp[model.faceVertices[face.first + i]] != stamp) ++newPoints;
        // For a quad with 4 new points and no open layer this is 4 + 2 + 1 = 7. The face must have
        // at least 3 vertices, since the unsigned count - 2 would wrap below 2.
        size_t need = newPoints + (face.count - 2) + (layer ? 0 : 1);
        // The whole face is reserved at once, so its triangles never end up in two forms. Reaching
        // the limit exactly is allowed.
        if (form && entries + need > kImportFormEntryLimit) FinishPart();
        // The form comes before the layer and both before the points, which are added to the open
        // form. FinishPart clears `layer`, so a new part gets its own layer with the same name and
        // material.
        if (!form) StartPart();
        if (!layer) StartLayer();

        polygonPoints.clear();
        for (uint32_t i = 0; i < face.count; ++i)
            polygonPoints.push_back(Point(model.faceVertices[face.first + i]));
        ++result.faces;
        // Built first as one polygon because the planarity test needs it; a triangle is always
        // planar and skips the test.
        auto* polygon = new VPolygon();
        for (VPoint* p : polygonPoints)
            polygon->AddPoint(p);
        if (face.count == 3 || polygon->IsPlanar()) {
            AddPolygon(polygon);
            return;
        }
        // Not planar: a fan of triangles around the first vertex, as the editor splits.
        delete polygon;
        ++result.fanSplitFaces;
        // A quad 0 1 2 3 gives the triangles 0 1 2 and 0 2 3; n vertices give n - 2. The points
        // are already in the form and are shared by the triangles.
        for (size_t i = 1; i + 1 < polygonPoints.size(); ++i) {
            auto* triangle = new VPolygon();
            triangle->AddPoint(polygonPoints[0]);
            triangle->AddPoint(polygonPoints[i]);
            triangle->AddPoint(polygonPoints[i + 1]);
            AddPolygon(triangle);
        }
    }

    void AddPolygon(VPolygon* polygon) {
        layer->AddPolygon(polygon);
        ++entries;
        ++result.polygons;
    }

    VPoint* Point(uint32_t index) {
        // A matching stamp means that this part already has the point, so faces share it. A
        // position used in two parts gets a separate point in each.
        if (pointStamp[index] == stamp) return localPoint[index];
        auto* point = new VPoint(model.positions[index]);
        // Only the world position is final here; the local one is set in FinishPart, once the
        // centre of the part is known.
        point->worldPosition = model.positions[index];
        form->AddPoint(point);
        localPoint[index] = point;
        pointStamp[index] = stamp;
        ++entries;
        minimum = CVector(std::min(minimum.x, point->worldPosition.x),
                          std::min(minimum.y, point->worldPosition.y),
                          std::min(minimum.z, point->worldPosition.z));
        maximum = CVector(std::max(maximum.x, point->worldPosition.x),
                          std::max(maximum.y, point->worldPosition.y),
                          std::max(maximum.z, point->worldPosition.z));
        return point;
    }

    void StartPart() {
        form = workspace.MakeNewForm();
        std::string name = groupName;
        // The first part keeps the group's name and later ones are numbered from 2, as in "Body",
        // "Body 2", "Body 3".
        if (partNumber > 0) name += " " + std::to_string(partNumber + 1);
        ++partNumber;
        form->SetName(name);
        form->SetExternalName(name);
        // Raising the stamp makes all remembered points invalid at once, without clearing the
        // arrays for each part.
        ++stamp;
        entries = 0;
        layer = nullptr;
        // With these start values the first point sets both the minimum and the maximum.
        double inf = std::numeric_limits<double>::infinity();
        minimum = CVector(inf, inf, inf);
        maximum = CVector(-inf, -inf, -inf);
    }

    void StartLayer() {
        layer = new VLayer();
        layer->SetName(layerName);
        if (!layerMaterial.empty()) layer->Material().SetFileName(layerMaterial);
        form->AddLayer(layer);
        ++entries;
    }

    /// Puts the part's frame at the middle of its points and keeps it.
    void FinishPart() {
        if (!form) return;
        // With points from x = 2 to x = 6 the centre is 4 and the local positions run from -2 to
        // 2. World positions stay as the model gave them.
        CVector centre = (minimum + maximum) * 0.5;
        for (VDrawable* d : form->Points()) {
            auto* p = static_cast<VPoint*>(d);
            p->localPosition = p->worldPosition - centre;
        }
        form->Axis().SetPosition(centre);
        // The layers are composed only after the axis has its final position, because they take it
        // as their parent.
        for (VDrawable* d : form->Layers())
            static_cast<VLayer*>(d)->ComposeWithParent(form->Axis());
        form->RefreshDerived();
        form->RecomputeBounds();
        // The bounds of the whole import grow with each finished part.
        result.minimum =
            CVector(std::min(result.minimum.x, minimum.x), std::min(result.minimum.y, minimum.y),
                    std::min(result.minimum.z, minimum.z));
        result.maximum =
            CVector(std::max(result.maximum.x, maximum.x), std::max(result.maximum.y, maximum.y),
                    std::max(result.maximum.z, maximum.z));
        // The move leaves `form` null, which is how AddFace knows that the next face must start a
        // new part.
        result.forms.push_back(std::move(form));
        layer = nullptr;
    }

    const VObjModel& model;
    CVeltraxDoc& workspace;
    VObjImportResult& result;
    // Per model position: its point in the current part (valid where the stamp matches).
    std::vector<VPoint*> localPoint;
    std::vector<uint32_t> pointStamp;
    uint32_t stamp = 0;
    std::vector<VPoint*> polygonPoints;
    std::unique_ptr<VObject> form;
    VLayer* layer = nullptr;
    // Points, layers and polygons of the current part, counted against kImportFormEntryLimit.
    size_t entries = 0;
    int partNumber = 0;
    std::string groupName, layerName, layerMaterial;
    CVector minimum, maximum;
};

} // namespace

VObjImportResult ImportObj(const std::string& objPath, CVeltraxDoc& workspace,
                           const VAppDirectory& app) {
    VObjImportResult result;

    const std::string objText = ReadText(objPath);
    const std::string objName = objPath.substr(objPath.rfind('/') + 1);
    const std::string directory = DirectoryOf(objPath);
    VObjModel model = ParseObj(objText, objName);
    result.skippedFaces = model.skippedFaces;
    // Faces before any `o` or `g` form a group named after the file.
    for (VObjGroup& g : model.groups)
        if (g.name == objName) g.name = StemOf(objName);

    // Every material the model names, from its libraries (a later entry of a name wins).
    std::map<std::string, KnownMaterial> known;
    for (const std::string& library : model.materialLibraries) {
        // Library names, like the texture names further down, are taken relative to the directory
        // of the OBJ file.
        std::string path = directory + library;
        if (!FileExists(path)) {
            result.warnings.push_back(objName + ": material library \"" + library +
                                      "\" was not found; its materials get the defaults");
            continue;
        }
        for (VObjMaterial& m : ParseMtl(ReadText(path), library)) {
            // Copied before the entry is moved: the right side of the assignment is evaluated
            // first, so m.name could already be empty when used as the key.
            std::string name = m.name;
            known[name] = KnownMaterial{std::move(m), library};
        }
    }

    // The material documents, made in memory first: nothing is written until all is read.
    const std::string stem = FileNamePart(StemOf(objName));
    const std::string materialDir = app.GetKindDirectory(VFileKind::Material);
    const std::string textureDir = app.GetKindDirectory(VFileKind::Texture);
    std::set<std::string> takenMaterials, takenTextures;
    std::map<std::string, std::string> materialFiles; // usemtl name -> .MAT name
    struct PendingFile {
        std::string path;
        std::vector<uint8_t> bytes;
    };
    std::vector<PendingFile> pending;
    // Only materials that some run uses get a file, and the set makes that one file per name
    // however many groups share it.
    std::set<std::string> used;
    for (const VObjGroup& g : model.groups)
        for (const VObjRun& r : g.runs)
            used.insert(r.material);
    // Faces before any usemtl get a material of their own with the MTL defaults (a
    // layer's default material is black).
    for (const std::string& name : used) {
        CMaterialDoc doc;
        auto it = known.find(name);
        if (name.empty()) {
            ApplyMtl(VObjMaterial{}, doc);
        } else if (it == known.end()) {
            result.warnings.push_back(objName + ": material \"" + name +
                                      "\" is not in any material library; it gets the defaults");
            VObjMaterial plain;
            plain.name = name;
            ApplyMtl(plain, doc);
        } else {
            ApplyMtl(it->second.entry, doc);
            const std::string& map = it->second.entry.diffuseMap;
            if (!map.empty()) {
                std::string ext = ExtensionOf(map);
                std::string source = directory + map;
                if (ext != ".JPG" && ext != ".JPEG") {
                    result.warnings.push_back(it->second.mtlPath + ": texture \"" + map +
                                              "\" is not a JPEG picture; it was left out");
                } else if (!FileExists(source)) {
                    result.warnings.push_back(it->second.mtlPath + ": texture \"" + map +
                                              "\" was not found; it was left out");
                } else {
                    // A picture named by two materials is copied for each: "wood.jpg" in car.obj
                    // becomes CAR-WOOD.JPG, then CAR-WOOD-2.JPG.
                    std::string textureName = FreeName(
                        textureDir, stem + "-" + FileNamePart(StemOf(map)), ".JPG", takenTextures);
                    // The picture is read now, so that a read error ends the import before
                    // anything is written.
                    pending.push_back({textureDir + textureName, ReadFileBytes(source)});
                    result.textureFiles.push_back(textureName);
                    auto texture = std::make_unique<VBitmapTexture>();
                    texture->imageFile.SetFileName(textureName);
                    doc.textures.push_back(std::move(texture));
                }
            }
        }
        // "Red Paint" in car.obj becomes CAR-RED_PAINT.MAT, and faces without a material use
        // CAR-DEFAULT.MAT.
        std::string fileName = FreeName(
            materialDir, stem + "-" + (name.empty() ? std::string("DEFAULT") : FileNamePart(name)),
            ".MAT", takenMaterials);
        materialFiles[name] = fileName;
        pending.push_back({materialDir + fileName, doc.SaveToBytes()});
        result.materialFiles.push_back(fileName);
    }

    // The layers refer to materials by file name only, so the forms can be built before the files
    // exist; an exception here leaves nothing on disk.
    BuildImportedForms(model, materialFiles, workspace, result);

    WrittenFiles written;
    for (const PendingFile& f : pending)
        written.Write(f.path, f.bytes);
    // Reached only when the last write has succeeded; until then the destructor of `written` would
    // remove the files.
    written.Keep();
    return result;
}

void BuildImportedForms(const VObjModel& model,
                        const std::map<std::string, std::string>& materialFiles,
                        CVeltraxDoc& workspace, VObjImportResult& result) {
    // One builder serves all groups, so its arrays are allocated once; Build ends each group with
    // FinishPart, so no form spans two groups.
    FormBuilder builder(model, workspace, result);
    for (const VObjGroup& group : model.groups)
        builder.Build(group, materialFiles);
}

void FrameImportedModel(CVeltraxDoc& workspace, const CVector& minimum, const CVector& maximum) {
    CVector centre = (minimum + maximum) * 0.5;
    CVector extent = maximum - minimum;
    // Half the diagonal of the box: a box of 2 by 2 by 1 has a diagonal of 3 and a radius of 1.5.
    // The lower limit keeps distances above zero for a model that is a single point.
    double radius = std::max(0.5 * CVector::Length(extent), 1e-3);
    // The camera's frame is as wide as its lens is far: about 53 degrees across, 41 up and
    // down in a 4:3 picture, so a distance of three radii shows the whole bounding sphere.
    CVector direction(0.55, -0.75, 0.37);
    direction.Normalize();
    CVector eye = centre + direction * (radius * 3.0);
    auto* camera = new VCamera();
    camera->SetName(workspace.NextCameraName());
    camera->Eye().worldPosition = eye;
    camera->Look().worldPosition = centre;
    // The up point lies straight above the eye in z. The view direction has large x and y parts,
    // so it is never parallel to it.
    camera->Up().worldPosition = eye + CVector(0, 0, radius);
    // Rays start on the lens plane: for a small model it must stay nearer than the model.
    double lens = std::min(camera->LensDistance(), radius * 0.5);
    // The width must be scaled before the lens distance is replaced, since it uses the old one.
    // Both shrink by the same ratio, which keeps the angle of view.
    camera->SetFrameWidth(camera->FrameWidth() * lens / camera->LensDistance());
    camera->SetLensDistance(lens);
    camera->RecomputeBasis();
    workspace.AddRoot(camera);

    auto* light = new VLight();
    light->SetName(workspace.NextLightName());
    // The light stands above the model on the camera's side in y, about 3.6 radii from the centre.
    light->SetPosition(centre + CVector(0.3, -0.6, 1.0) * (radius * 3.0));
    light->SetColor(CVector(255, 255, 255));
    workspace.AddRoot(light);

    // A little more than the diameter, rounded up to whole units: a radius of 1.5 gives 3.9 and so
    // 4.
    int width = int(std::clamp(std::ceil(2.6 * radius), 1.0, 30000.0));
    // The grid is the power of ten at or below half the radius: a radius of 50 gives 25 and a grid
    // of 10, a radius of 1.5 gives 0.75 and a grid of 0.1.
    double grid = std::pow(10.0, std::floor(std::log10(std::max(radius, 1e-3) / 2.0)));
    for (auto& view : workspace.Views()) {
        VViewTran& tran = view->viewTran;
        if (tran.GetKind() == VViewTran::kCamera) {
            // Camera views look through the new camera and need no width, grid or centre.
            tran.SetCamera(camera);
            continue;
        }
        tran.SetViewWidth(width);
        view->gridSize = grid;
        auto round = [](double v) { return int(std::clamp(std::lround(v), -30000L, 30000L)); };
        // The screen axes of each parallel view (see VViewTran::WorldToScreen).
        if (tran.GetKind() == VViewTran::kTop) tran.SetCenter(round(centre.y), round(centre.x));
        // For a centre of (1, 2, 3) the top view gets (2, 1), the front view (2, -3) and the right
        // view (-1, -3).
        if (tran.GetKind() == VViewTran::kFront) tran.SetCenter(round(centre.y), round(-centre.z));
        if (tran.GetKind() == VViewTran::kRight) tran.SetCenter(round(-centre.x), round(-centre.z));
    }
}
