// Summaries of workspaces, forms, settings, materials and pictures for --info.
#include "cli/DocumentInfo.h"

#include "cli/CliShell.h"
#include "cli/WorkspaceFiles.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "material/BitmapTexture.h"
#include "material/MaterialDoc.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/WorkspaceDoc.h"
#include "render/image/DumpFile.h"
#include "render/image/Image.h"
#include "render/image/JpegFile.h"
#include "render/image/PngFile.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// Builds the summary tree of one file. DescribeFile picks a describer by extension; the describer
// loads or checks the file, adds fields to the caller's group and returns an exit code, with a
// reason in error on failure. Fields are added only once the file has passed, so a failure leaves
// the group empty. A workspace summary also opens the linked settings and the materials again by
// itself; one that does not open there is reported or passed over and does not fail the summary.
VInfo Vec(const CVector& v) {
    return VInfo::Triple(v.x, v.y, v.z);
}

// Gives the extension with its dot in lower case, so PLAN.WSP yields .wsp. The cast is needed
// because tolower is undefined for negative char values. A file named just .wsp has no extension
// by the filesystem library's rules, so DescribeFile rejects it as an unknown kind.
std::string Extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

/// A settings document's fields, by their table: the name first, then the others in
/// the order of the form view.
VInfo SettingsInfo(const VSettingsDocument& document, std::span<const VSettingsField> fields) {
    VInfo g = VInfo::Group();
    // Two passes over the same table: the first takes the Text fields, the second all others, each
    // in table order. A table of Integer, Text, Check therefore comes out as Text, Integer, Check.
    for (bool texts : {true, false}) {
        for (const VSettingsField& field : fields) {
            if ((field.kind == VExchangeKind::Text) != texts) continue;
            const VSettingsValue value = field.get(document);
            // A field whose kind has no case here is left out of the summary without a message, so
            // a new exchange kind needs a case.
            switch (field.kind) {
            case VExchangeKind::Text:
                g.Add(field.infoKey, VInfo::Text(value.text));
                break;
            case VExchangeKind::Check:
                g.Add(field.infoKey, VInfo::Flag(value.number != 0));
                break;
            case VExchangeKind::Colour:
                g.Add(field.infoKey, Vec(value.colour));
                break;
            case VExchangeKind::Integer:
            case VExchangeKind::Unsigned:
            case VExchangeKind::Number:
                g.Add(field.infoKey, VInfo::Number(value.number));
                break;
            }
        }
    }
    return g;
}

// The field table drives the output, so a field added to CRenderDoc::Fields() shows up here by
// itself.
VInfo RenderSettingsInfo(const CRenderDoc& r) {
    return SettingsInfo(r, CRenderDoc::Fields());
}

VInfo EnvironmentInfo(const CEnvironment& e) {
    return SettingsInfo(e, CEnvironment::Fields());
}

// Materials have no field table here: the members are listed by hand, and a new one appears only
// when a line is added for it.
VInfo MaterialInfo(const CMaterialDoc& m) {
    VInfo g = VInfo::Group();
    g.Add("name", VInfo::Text(m.name));
    g.Add("color", Vec(m.color));
    g.Add("specular", Vec(m.specular));
    g.Add("reflect", Vec(m.reflect));
    g.Add("filter", Vec(m.filter));
    g.Add("hardness", VInfo::Number(m.hardness));
    g.Add("index_of_refraction", VInfo::Number(m.indexOfRefraction));
    g.Add("phong", VInfo::Flag(m.phong != 0));
    // The reference points into g's vector of fields. The list is filled before anything else is
    // added to g, since a further Add could move the elements and leave the reference dangling.
    VInfo& textures = g.Add("textures", VInfo::List());
    for (const auto& t : m.textures)
        textures.Append(VInfo::Text(t->GetName()));
    return g;
}

// Serves form roots in a workspace as well as form files, so both show the same keys. The layers
// list comes last for the same reason as the textures of a material.
void AddGeometry(VInfo& g, const VObject& form) {
    // VInfo has a single number type, double, which holds counts exactly up to 2 to the power 53.
    g.Add("points", VInfo::Number(double(form.Points().GetCount())));
    g.Add("polygons", VInfo::Number(double(form.PolygonCount())));
    g.Add("layer_count", VInfo::Number(double(form.Layers().GetCount())));
    VInfo& layers = g.Add("layers", VInfo::List());
    for (const VDrawable* d : form.Layers()) {
        // The cast is unchecked: it relies on a form's layer list holding nothing but VLayer
        // objects.
        const auto* layer = static_cast<const VLayer*>(d);
        VInfo& l = layers.Append(VInfo::Group());
        l.Add("name", VInfo::Text(layer->GetName()));
        l.Add("material", VInfo::Text(layer->Material().GetFileName()));
        l.Add("polygons", VInfo::Number(double(layer->Polygons().GetCount())));
        l.Add("local_position", Vec(layer->GetLocalPosition()));
        l.Add("local_rotation", Vec(layer->GetLocalRotation()));
        l.Add("local_scale", Vec(layer->GetLocalScale()));
    }
}

/// Opens a settings document; false with the exit code when it cannot.
bool OpenDocument(VDocument& doc, const std::string& path, int& code, std::string& error) {
    // Probing first keeps two failures apart: an unreadable file returns the probe's own code and
    // reason, while one that can be read but does not load becomes kExitDamagedFile.
    if (!ProbeReadable(path, code, error)) return false;
    // The quiet shell collects what the loader reports instead of printing it; the last message
    // then becomes the reason in error.
    VCliShell shell;
    shell.quiet = true;
    if (!doc.OnOpenDocument(path, shell)) {
        code = kExitDamagedFile;
        error = path + ": " + (shell.messages.empty() ? "damaged file" : shell.messages.back());
        return false;
    }
    return true;
}

/// A linked settings file: its name, where it resolves, and its values when readable.
template <class Doc>
VInfo LinkInfo(const std::string& fileName, const std::string& path,
               VInfo (*describe)(const Doc&)) {
    // A broken link must not fail the whole workspace summary. The exit code is dropped, and the
    // group carries readable as false and a problem text in place of the values.
    VInfo g = VInfo::Group();
    g.Add("file", VInfo::Text(fileName));
    g.Add("path", VInfo::Text(path));
    Doc doc;
    int code = 0;
    std::string error;
    bool ok = OpenDocument(doc, path, code, error);
    g.Add("readable", VInfo::Flag(ok));
    if (ok)
        g.Add("values", describe(doc));
    else
        g.Add("problem", VInfo::Text(error));
    return g;
}

/// Every file a render of the workspace would read that lies outside the installation
/// tree (absolute names, names climbing out with ".."), each once, with its kind.
VInfo FilesOutsideInstallation(CVeltraxDoc& doc, const VAppDirectory& app) {
    namespace fs = std::filesystem;
    // The error_code overloads report trouble through ec instead of throwing. weakly_canonical
    // resolves links and ".." even if the tail of the path does not exist.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(app.GetRoot()), ec);
    std::vector<std::pair<std::string, std::string>> files; // kind, path
    // Duplicates are found by the text of the path, whatever the kind, so a file met twice keeps
    // the kind it was first added with. Two spellings of one file count as two entries.
    auto add = [&](const char* kind, const std::string& file) {
        if (file.empty()) return;
        for (const auto& seen : files)
            if (seen.second == file) return;
        files.emplace_back(kind, file);
    };
    add("render settings", doc.RenderSettings().GetFilePath(app));
    add("environment", doc.Environment().GetFilePath(app));
    for (VDrawable* d : doc.Roots()) {
        // Of the roots, only forms are followed to further files.
        if (!d->IsKindOf(VObject::classInfo)) continue;
        auto* form = static_cast<VObject*>(d);
        // A form without a file name has no file to list, but the materials of its layers are
        // still collected below.
        if (!form->GetFileName().empty()) add("form", form->GetFilePath(app));
        for (const VDrawable* l : form->Layers()) {
            std::string materialPath = static_cast<const VLayer*>(l)->Material().GetFilePath(app);
            add("material", materialPath);
            // The material names its bitmap pictures: read it (quietly) to find them.
            CMaterialDoc material;
            int code = 0;
            std::string ignored;
            // The material itself is already on the list at this point, so one that does not open
            // loses only its pictures. A material shared by three layers is opened three times but
            // listed once.
            if (!OpenDocument(material, materialPath, code, ignored)) continue;
            for (const auto& texture : material.textures)
                if (texture->IsKindOf(VBitmapTexture::classInfo))
                    add("texture picture",
                        static_cast<const VBitmapTexture&>(*texture).imageFile.GetFilePath(app));
        }
    }
    VInfo list = VInfo::List();
    for (const auto& [kind, file] : files) {
        fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(file), ec), ec);
        // Compares whole path components, and the file is inside when the root is used up first.
        // With the root /opt/inst, /opt/inst/FORM/a.frm is skipped, while /opt/inst2/a.frm differs
        // at inst2 and is listed; a plain string prefix test would take it for inside.
        auto [r, f] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
        // If weakly_canonical fails for the file, ec is set and the path is listed rather than
        // dropped.
        if (r == root.end() && !ec) continue; // inside the installation
        VInfo& entry = list.Append(VInfo::Group());
        entry.Add("kind", VInfo::Text(kind));
        // Shows the path as it was collected, not the resolved form used for the comparison.
        entry.Add("path", VInfo::Text(file));
    }
    return list;
}

int DescribeWorkspace(const std::string& path, VInfo& s, std::string& error) {
    VAppDirectory app = AppDirectoryFor(path);
    VNewRootCounters counters;
    VCliShell shell;
    shell.quiet = true;
    int code = kExitOk;
    // Without a document, the code and the reason come from OpenWorkspace. With one, the messages
    // gathered while loading stay in the shell and are listed at the end of the summary.
    auto doc = OpenWorkspace(path, app, counters, shell, code, error);
    if (!doc) return code;
    s.Add("kind", VInfo::Text("workspace"));
    s.Add("file", VInfo::Text(path));
    s.Add("application_directory", VInfo::Text(app.GetRoot()));
    s.Add("name", VInfo::Text(doc->GetName()));
    s.Add("description", VInfo::Text(doc->GetDescription()));
    // Each section of s is filled before the next Add on s, which may invalidate this reference.
    VInfo& views = s.Add("views", VInfo::List());
    const char* kindNames[] = {"", "Top", "Front", "Right", "Camera"};
    for (auto& view : doc->Views()) {
        VInfo& v = views.Append(VInfo::Group());
        // Kinds 1 to 4 index the name table directly, so 3 gives Right. The empty entry 0 is a
        // placeholder that is never read: 0, 5 or a negative kind gives "unknown".
        int kind = view->viewTran.GetKind();
        v.Add("kind", VInfo::Text(kind >= 1 && kind <= 4 ? kindNames[kind] : "unknown"));
        // A camera view may have no camera, in which case the field is omitted.
        if (view->viewTran.IsCameraView() && view->viewTran.GetCamera())
            v.Add("camera", VInfo::Text(view->viewTran.GetCamera()->GetName()));
    }
    size_t forms = 0, cameras = 0, lights = 0, points = 0, polygons = 0, layers = 0;
    VInfo& roots = s.Add("roots", VInfo::List());
    for (VDrawable* d : doc->Roots()) {
        VInfo& r = roots.Append(VInfo::Group());
        if (d->IsKindOf(VObject::classInfo)) {
            auto* form = static_cast<VObject*>(d);
            ++forms;
            // The totals add up the counts of each form root, clones included, so they can be
            // checked against the per-root figures.
            points += form->Points().GetCount();
            polygons += form->PolygonCount();
            layers += form->Layers().GetCount();
            r.Add("kind", VInfo::Text("form"));
            r.Add("name", VInfo::Text(form->GetName()));
            r.Add("position", Vec(form->GetPosition()));
            r.Add("rotation", Vec(form->Axis().GetRotation()));
            r.Add("scale", Vec(form->Axis().GetScale()));
            r.Add("form_file", VInfo::Text(form->GetFileName()));
            // The master is looked up only for clones; other forms get no clone_of field.
            if (form->IsClone()) r.Add("clone_of", VInfo::Text(form->GetMaster()->GetName()));
            AddGeometry(r, *form);
        } else if (d->IsKindOf(VCamera::classInfo)) {
            auto* camera = static_cast<VCamera*>(d);
            ++cameras;
            r.Add("kind", VInfo::Text("camera"));
            r.Add("name", VInfo::Text(camera->GetName()));
            r.Add("position", Vec(camera->GetPosition()));
            r.Add("look", Vec(camera->Look().worldPosition));
            r.Add("up", Vec(camera->Up().worldPosition));
            r.Add("lens_distance", VInfo::Number(camera->LensDistance()));
            r.Add("frame_width", VInfo::Number(camera->FrameWidth()));
        } else if (d->IsKindOf(VLight::classInfo)) {
            auto* light = static_cast<VLight*>(d);
            ++lights;
            r.Add("kind", VInfo::Text("light"));
            r.Add("name", VInfo::Text(light->GetName()));
            r.Add("position", Vec(light->GetPosition()));
            r.Add("color", Vec(light->GetColor()));
        } else {
            // Any other root is still listed, under its runtime class name, but enters none of the
            // totals.
            r.Add("kind", VInfo::Text(d->GetRuntimeClass().name));
        }
    }
    VInfo& totals = s.Add("totals", VInfo::Group());
    totals.Add("forms", VInfo::Number(double(forms)));
    totals.Add("cameras", VInfo::Number(double(cameras)));
    totals.Add("lights", VInfo::Number(double(lights)));
    totals.Add("points", VInfo::Number(double(points)));
    totals.Add("polygons", VInfo::Number(double(polygons)));
    totals.Add("layers", VInfo::Number(double(layers)));
    s.Add("render_settings",
          LinkInfo<CRenderDoc>(doc->RenderSettings().GetFileName(),
                               doc->RenderSettings().GetFilePath(app), &RenderSettingsInfo));
    s.Add("environment",
          LinkInfo<CEnvironment>(doc->Environment().GetFileName(),
                                 doc->Environment().GetFilePath(app), &EnvironmentInfo));
    s.Add("files_outside_installation", FilesOutsideInstallation(*doc, app));
    VInfo& problems = s.Add("messages", VInfo::List());
    // Holds only what was reported while opening the workspace. The linked files and materials
    // were read through shells of their own, so their messages do not appear here.
    for (const std::string& m : shell.messages)
        problems.Append(VInfo::Text(m));
    return kExitOk;
}

/// The bytes of a file to describe; false, with kExitMissingFile and the reason, when it
/// cannot be read.
bool ReadDescribedFile(const std::string& path, std::vector<uint8_t>& bytes, int& code,
                       std::string& error) {
    // ReadFileBytes reports failure by throwing. Whatever the cause, a VFileError counts as a
    // missing file here, which leaves kExitDamagedFile to callers that got the bytes but cannot
    // make sense of them.
    try {
        bytes = ReadFileBytes(path);
        return true;
    } catch (const VFileError& e) {
        error = CannotOpen(path, e);
        code = kExitMissingFile;
        return false;
    }
}

int DescribeForm(const std::string& path, VInfo& s, std::string& error) {
    std::vector<uint8_t> bytes;
    if (int code = kExitOk; !ReadDescribedFile(path, bytes, code, error)) return code;
    VObject form;
    // The bytes are already in memory, so a failure here concerns the content and not access to
    // the file.
    if (!form.ReadBody(bytes)) {
        error = path + ": not a form file";
        return kExitDamagedFile;
    }
    s.Add("kind", VInfo::Text("form file"));
    s.Add("file", VInfo::Text(path));
    s.Add("external_name", VInfo::Text(form.GetExternalName()));
    s.Add("external_description", VInfo::Text(form.GetExternalDescription()));
    AddGeometry(s, form);
    return kExitOk;
}

template <class Doc>
int DescribeSettings(const std::string& path, const char* kind, VInfo (*describe)(const Doc&),
                     VInfo& s, std::string& error) {
    // Shared by render settings, environments and materials, which differ only in the document
    // type and the describe function. The values go into a nested group, as they do for a linked
    // file.
    Doc doc;
    int code = kExitOk;
    if (!OpenDocument(doc, path, code, error)) return code;
    s.Add("kind", VInfo::Text(kind));
    s.Add("file", VInfo::Text(path));
    s.Add("values", describe(doc));
    return kExitOk;
}

// Only the header decides the size; the data is checked without holding the picture.
/// A PNG is decoded whole: its chunks' checksums and the end of its data are only known
/// after the last row (the decoder refuses a claimed size its data cannot hold first).
int ReadPngSize(const std::string& path, VImageSize& size, std::string& error) {
    std::vector<uint8_t> bytes;
    if (int code = kExitOk; !ReadDescribedFile(path, bytes, code, error)) return code;
    // The decoded picture is dropped on return; only its width and height are kept.
    VImage image;
    std::string why;
    if (!DecodePng(image, bytes.data(), bytes.size(), why)) {
        error = path + ": " + why;
        return kExitDamagedFile;
    }
    size = {uint16_t(image.GetWidth()), uint16_t(image.GetHeight())};
    return kExitOk;
}

int DescribePicture(const std::string& path, bool dump, VInfo& s, std::string& error) {
    VImageSize size;
    // PNG is tested before the other formats because DescribeFile passes dump as false for PNG and
    // JPEG alike, and a PNG must not reach the JPEG check.
    if (IsPngPath(path)) {
        if (int code = ReadPngSize(path, size, error); code != kExitOk) return code;
    } else if (dump) {
        try {
            size = ReadDumpFileSize(path);
        } catch (const VFileError& e) {
            error = CannotOpen(path, e);
            return kExitMissingFile;
        } catch (const std::exception& e) {
            error = path + ": " + e.what();
            return kExitDamagedFile;
        }
    } else {
        // The check has three ways to fail, tested in order: not opened, not decoded, and decoded
        // with damage. The last also ends in kExitDamagedFile, so a truncated picture is not
        // summarised as if it were whole.
        VJpegCheck check = CheckJpegFile(path);
        if (!check.opened) {
            error = "cannot open " + path + ": " + check.error;
            return kExitMissingFile;
        }
        if (!check.decoded) {
            error = path + ": " + check.error;
            return kExitDamagedFile;
        }
        if (!check.damage.empty()) {
            error = path + ": the picture is incomplete or damaged: " + check.damage;
            return kExitDamagedFile;
        }
        size = check.size;
    }
    s.Add("kind", VInfo::Text(dump ? "dump" : "picture"));
    s.Add("file", VInfo::Text(path));
    s.Add("width", VInfo::Number(size.width));
    s.Add("height", VInfo::Number(size.height));
    return kExitOk;
}

} // namespace

int DescribeFile(const std::string& path, VInfo& summary, std::string& error) {
    // Clears whatever the caller's tree held before, so old fields cannot mix with the new ones.
    summary = VInfo::Group();
    std::string ext = Extension(path);
    if (ext == ".wsp") return DescribeWorkspace(path, summary, error);
    if (ext == ".frm") return DescribeForm(path, summary, error);
    if (ext == ".rdr")
        return DescribeSettings<CRenderDoc>(path, "render settings", &RenderSettingsInfo, summary,
                                            error);
    if (ext == ".env")
        return DescribeSettings<CEnvironment>(path, "environment", &EnvironmentInfo, summary,
                                              error);
    if (ext == ".mat")
        return DescribeSettings<CMaterialDoc>(path, "material", &MaterialInfo, summary, error);
    if (ext == ".jpg" || ext == ".jpeg") return DescribePicture(path, false, summary, error);
    if (ext == ".png") return DescribePicture(path, false, summary, error);
    if (ext == ".dmp") return DescribePicture(path, true, summary, error);
    // Nothing has been opened at this point: the extension alone decides, hence a usage error and
    // not a file error.
    error =
        path + ": unknown kind of file (expected .wsp, .frm, .rdr, .env, .mat, .jpg, .png or .dmp)";
    return kExitUsage;
}
