// Export of a workspace as a Wavefront OBJ model: exact world coordinates, a material per layer.
#include "edit/ObjExport.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "material/MaterialDoc.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <charconv>
#include <map>
#include <unordered_map>

namespace {

/// Appends the shortest text that reads back as exactly `value`.
void AppendNumber(std::string& out, double value) {
    // The longest shortest form of a double has 24 characters, such as -2.2250738585072014e-308,
    // so 32 are enough; on an error nothing is appended.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc() ? end : buffer);
}

void AppendVector(std::string& out, const CVector& v) {
    AppendNumber(out, v.x);
    out += ' ';
    AppendNumber(out, v.y);
    out += ' ';
    AppendNumber(out, v.z);
}

/// OBJ names end at the line: control characters become spaces.
std::string LineSafe(const std::string& text) {
    // '#' is replaced as well, because it starts a comment in OBJ and MTL. An empty text becomes
    // "unnamed", so the keyword before it is always followed by a name.
    std::string s = text;
    for (char& c : s)
        if ((unsigned char)c < 0x20 || c == '#') c = ' ';
    return s.empty() ? "unnamed" : s;
}

// Directory and last extension are dropped: "Wood/Red Oak.MAT" becomes "Red_Oak". Unlike LineSafe
// this also replaces spaces, so the name stays a single word in `newmtl` and `usemtl`.
std::string MaterialName(const std::string& fileName) {
    std::string name = fileName.substr(fileName.find_last_of("/\\") + 1);
    size_t dot = name.rfind('.');
    // A dot in first place is kept, so a name such as ".mat" does not become empty.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    for (char& c : name)
        if ((unsigned char)c <= 0x20 || c == '#') c = '_';
    return name.empty() ? "material" : name;
}

void AppendMaterial(std::string& mtl, const std::string& name, const CMaterialDoc& doc) {
    mtl += "newmtl " + name + "\nKd ";
    // Colours are held as 0 to 255 and MTL wants 0 to 1, so 204 is written as 0.8.
    AppendVector(mtl, doc.color * (1.0 / 255.0));
    mtl += "\nKs ";
    AppendVector(mtl, doc.specular * (1.0 / 255.0));
    mtl += "\nNs ";
    AppendNumber(mtl, doc.hardness);
    mtl += "\nNi ";
    AppendNumber(mtl, doc.indexOfRefraction);
    mtl += "\nd ";
    // The three filter channels are averaged into one opacity: a filter of (51, 51, 51) gives 1 -
    // 153 / 765 = 0.8, and a zero filter gives 1, fully opaque.
    AppendNumber(mtl, 1.0 - (doc.filter.x + doc.filter.y + doc.filter.z) / (3.0 * 255.0));
    mtl += "\n\n";
}

void Write(const std::string& path, const std::string& text) {
    WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace

VObjExportResult ExportObj(CVeltraxDoc& workspace, const VAppDirectory& app,
                           const std::string& objPath) {
    VObjExportResult result;
    size_t dot = objPath.rfind('.');
    size_t slash = objPath.rfind('/');
    // A dot counts as the extension only after the last slash: "a.b/model" becomes
    // "a.b/model.mtl", not "a.mtl".
    std::string base = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                           ? objPath
                           : objPath.substr(0, dot);
    result.mtlPath = base + ".mtl";
    // The OBJ names the MTL without its directory, so the two files can be moved together.
    std::string mtlName = result.mtlPath.substr(result.mtlPath.rfind('/') + 1);

    std::string obj = "# " + LineSafe(workspace.GetName()) + "\nmtllib " + mtlName + "\n";
    std::string mtl = "# Materials of " + LineSafe(workspace.GetName()) + "\n\n";
    std::map<std::string, std::string> materials; // material file -> MTL name
    std::unordered_map<const VPoint*, size_t> index;
    // OBJ numbers vertices from 1 and through the whole file, so this is not reset per form
    // although `index` is cleared. After a first form of 8 points, the second form starts at 9.
    size_t nextIndex = 1;

    for (VDrawable* d : workspace.Roots()) {
        if (auto* camera = dynamic_cast<VCamera*>(d)) {
            obj += "# camera " + LineSafe(camera->GetName()) + " eye ";
            AppendVector(obj, camera->Eye().worldPosition);
            obj += " look ";
            AppendVector(obj, camera->Look().worldPosition);
            obj += "\n";
            continue;
        }
        if (auto* light = dynamic_cast<VLight*>(d)) {
            obj += "# light " + LineSafe(light->GetName()) + " position ";
            AppendVector(obj, light->GetPosition());
            obj += " colour ";
            AppendVector(obj, light->GetColor());
            obj += "\n";
            continue;
        }
        auto* form = dynamic_cast<VObject*>(d);
        // A root that is neither camera, light nor form is left out and not counted.
        if (!form) continue;
        ++result.forms;
        obj += "o " + LineSafe(form->GetName()) + "\n";
        index.clear();
        for (VDrawable* p : form->Points()) {
            auto* point = static_cast<VPoint*>(p);
            obj += "v ";
            AppendVector(obj, point->worldPosition);
            obj += '\n';
            // The points must be written before the layers, because the faces below look their
            // numbers up here.
            index[point] = nextIndex++;
            ++result.points;
        }
        for (VDrawable* l : form->Layers()) {
            auto* layer = static_cast<VLayer*>(l);
            const std::string file = layer->Material().GetFileName();
            // Keyed by material file, so layers that share a file share one MTL entry; only the
            // first use adds the entry and raises the count.
            auto [it, added] = materials.try_emplace(file, MaterialName(file));
            if (added) {
                CMaterialDoc doc;
                try {
                    doc.LoadFromBytes(ReadFileBytes(layer->Material().GetFilePath(app)));
                } catch (const std::exception&) {
                    doc.DeleteContents(); // the defaults, as a render would use
                }
                AppendMaterial(mtl, it->second, doc);
                ++result.materials;
            }
            obj += "usemtl " + it->second + "\n";
            for (VDrawable* q : layer->Polygons()) {
                auto* polygon = static_cast<VPolygon*>(q);
                // A face lists bare vertex numbers, with no texture coordinates or normals.
                obj += 'f';
                for (VDrawable* p : polygon->Points()) {
                    auto found = index.find(static_cast<VPoint*>(p));
                    if (found == index.end()) continue; // the reader refuses such polygons
                    obj += ' ';
                    obj += std::to_string(found->second);
                }
                obj += '\n';
                ++result.polygons;
            }
        }
    }
    // Both names are checked before either file is written, so a refusal writes nothing.
    CheckReplaceable(result.mtlPath);
    CheckReplaceable(objPath);
    // The MTL goes first, so the OBJ that refers to it is replaced only after that write has
    // succeeded.
    Write(result.mtlPath, mtl);
    Write(objPath, obj);
    return result;
}
