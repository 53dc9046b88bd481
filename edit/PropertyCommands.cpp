// "Properties": the dialogs of forms, cameras, lights, layers and the workspace.
#include "edit/PropertyCommands.h"

#include "edit/Clones.h"
#include "edit/EditContext.h"
#include "edit/EditDialogs.h"
#include "framework/Document.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/Shell.h"
#include "model/AppDirectory.h"
#include "model/ArchiveStream.h"
#include "model/Camera.h"
#include "model/FileRef.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/MemoryFile.h"
#include "model/Object.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace {

// Shows the property dialogs for the selected elements, or for the workspace when nothing is
// selected at the root level, and writes accepted values back. PropertiesCommand opens one edit,
// collects the selection and hands each element to the editor for its kind. An editor copies the
// values into a data struct, runs the dialog on it, and on OK touches the journal before calling
// the setters, so that the journal meets the element still unchanged. Form files are the
// exception: BrowseFormFile loads the chosen geometry into the form while the dialog is still
// open, so cancelling does not take it back.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // "forms/a.frm" gives "forms". A path without a slash gives an empty string, which makes
    // ChooseFile start in the kind's directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

/// A file chooser for an existing file of a kind; the chosen name, normalised against
/// the kind directory, or nothing when cancelled.
std::optional<std::string> ChooseFile(VEditContext& ctx, VFileKind kind, const std::string& current,
                                      const char* filter, const char* extension) {
    const VAppDirectory& app = ctx.doc.App();
    VFileDialogRequest request;
    request.open = true;
    request.directory = DirectoryOf(VFileRef(kind, current).GetFilePath(app));
    if (request.directory.empty()) request.directory = app.GetKindDirectory(kind);
    request.filter = filter;
    request.defaultExtension = extension;
    if (!ctx.shell.RunFileDialog(request)) return std::nullopt;
    VFileRef chosen(kind, request.fileName);
    chosen.Normalize(app);
    return chosen.GetFileName();
}

// Takes the name shown in the dialog, which may not have been accepted yet.
void OpenFile(VEditContext& ctx, VFileKind kind, const std::string& name) {
    ctx.shell.OpenDocument(VFileRef(kind, name).GetFilePath(ctx.doc.App()));
}

/// The form dialog filled from the form, with its master candidates.
VFormPropertiesData FormData(CVeltraxDoc& doc, VObject& form, std::vector<VObject*>& candidates) {
    VFormPropertiesData data;
    data.name = form.GetName();
    data.fileName = form.GetFileName();
    data.externalName = form.GetExternalName();
    data.externalDescription = form.GetExternalDescription();
    data.quickDraw = form.GetQuickDraw();
    data.isClone = form.IsClone();
    // A form that is itself a master cannot be made a clone here, so its candidates stay empty.
    data.cloneControlsEnabled = !form.IsMaster();
    if (data.cloneControlsEnabled) candidates = MasterCandidates(doc, form);
    for (VObject* candidate : candidates)
        data.masterNames.push_back(candidate->GetName());
    // With candidates A, B, C and master B the index is 1. Without a current master the first
    // entry is preselected even if the form is no clone, so the index alone does not mean that a
    // master was chosen.
    auto current = std::find(candidates.begin(), candidates.end(), form.GetMaster());
    if (current != candidates.end())
        data.masterIndex = int(current - candidates.begin());
    else if (!candidates.empty())
        data.masterIndex = 0;
    return data;
}

/// One Form Properties dialog, reopened while the form shares its file with another.
/// Returns whether it reported a change.
bool EditForm(VEditContext& ctx, VObject& form) {
    bool changed = false;
    for (;;) {
        std::vector<VObject*> candidates;
        VFormPropertiesData data = FormData(ctx.doc, form, candidates);
        // Set by the browse callback and kept apart from the dialog's result, because a loaded
        // file has changed the form even if the dialog is then cancelled.
        bool loaded = false;
        data.browse = [&](VFormPropertiesData& d) {
            if (BrowseFormFile(ctx, form, d)) loaded = true;
        };
        const bool quickDraw = form.GetQuickDraw();
        if (ctx.dialogs.Run(data)) {
            ctx.doc.Journal().Touch(&form);
            form.SetFileName(data.fileName);
            form.SetExternalDescription(data.externalDescription);
            form.SetName(data.name);
            form.SetExternalName(data.externalName);
            // Stays null unless the clone box is ticked and the index is within the candidates.
            VObject* master = nullptr;
            if (data.isClone && data.masterIndex >= 0 &&
                size_t(data.masterIndex) < candidates.size())
                master = candidates[size_t(data.masterIndex)];
            if (data.cloneControlsEnabled) {
                // Read before SetFormMaster replaces it. Only a new, different master counts as a
                // change; passing null or the same master again does not.
                VObject* old = form.GetMaster();
                if (SetFormMaster(ctx.doc, form, master) && master && master != old) changed = true;
            }
            if (data.quickDraw != quickDraw) {
                form.SetQuickDraw(data.quickDraw);
                changed = true;
            }
        }
        changed = changed || loaded;
        // Tested after Cancel as well, so the dialog returns until the form is a clone or no
        // longer shares its file. `changed` keeps its value from one pass to the next.
        if (form.IsClone() || !SharesFileWithOtherForm(ctx.doc, form)) return changed;
        ctx.shell.MessageBox(kSharedFileMessage, VMessageButtons::Ok, VMessageIcon::Exclamation);
    }
}

void EditCamera(VEditContext& ctx, VCamera& camera) {
    VCameraPropertiesData data{camera.GetName()};
    if (!ctx.dialogs.Run(data)) return;
    ctx.doc.Journal().Touch(&camera);
    camera.SetName(data.name);
}

void EditLight(VEditContext& ctx, VLight& light) {
    VLightPropertiesData data{light.GetName(), light.GetColor()};
    if (!ctx.dialogs.Run(data)) return;
    ctx.doc.Journal().Touch(&light);
    light.SetName(data.name);
    light.SetColor(data.color);
}

void EditLayer(VEditContext& ctx, VLayer& layer) {
    VLayerPropertiesData data;
    data.name = layer.GetName();
    data.materialFileName = layer.Material().GetFileName();
    // Browsing changes only the dialog's copy of the name; the layer's material reference is set
    // after OK.
    data.browse = [&](VLayerPropertiesData& d) {
        if (auto name = ChooseFile(ctx, VFileKind::Material, d.materialFileName,
                                   " Material Files (*.mat) | *.mat ||", "mat"))
            d.materialFileName = *name;
    };
    data.edit = [&](const VLayerPropertiesData& d) {
        OpenFile(ctx, VFileKind::Material, d.materialFileName);
    };
    if (!ctx.dialogs.Run(data)) return;
    ctx.doc.Journal().Touch(&layer);
    layer.Material().SetFrom(VFileRef(VFileKind::Material, data.materialFileName));
    layer.SetName(data.name);
}

void EditWorkspace(VEditContext& ctx) {
    CVeltraxDoc& doc = ctx.doc;
    VWorkspacePropertiesData data;
    data.name = doc.GetName();
    data.description = doc.GetDescription();
    data.renderFileName = doc.RenderSettings().GetFileName();
    data.environmentFileName = doc.Environment().GetFileName();
    data.browseRender = [&](VWorkspacePropertiesData& d) {
        if (auto name = ChooseFile(ctx, VFileKind::Render, d.renderFileName,
                                   " Render Files (*.rdr) | *.rdr ||", "rdr"))
            d.renderFileName = *name;
    };
    data.editRender = [&](const VWorkspacePropertiesData& d) {
        OpenFile(ctx, VFileKind::Render, d.renderFileName);
    };
    data.browseEnvironment = [&](VWorkspacePropertiesData& d) {
        if (auto name = ChooseFile(ctx, VFileKind::Environment, d.environmentFileName,
                                   " Environment Files (*.env) | *.env ||", "env"))
            d.environmentFileName = *name;
    };
    data.editEnvironment = [&](const VWorkspacePropertiesData& d) {
        OpenFile(ctx, VFileKind::Environment, d.environmentFileName);
    };
    if (!ctx.dialogs.Run(data)) return;
    // The cast selects the document's VValueHolder base as the thing to touch.
    doc.Journal().Touch(static_cast<VValueHolder*>(&doc));
    doc.RenderSettings().SetFrom(VFileRef(VFileKind::Render, data.renderFileName));
    doc.Environment().SetFrom(VFileRef(VFileKind::Environment, data.environmentFileName));
    doc.SetName(data.name);
    doc.SetDescription(data.description);
}

/// Forgets the pending polygon when it belongs to the form.
void ForgetPendingPolygonOf(CVeltraxDoc& doc, VObject& form) {
    VPolygon* pending = doc.GetPendingPolygon();
    if (!pending) return;
    for (VDrawable* layer : form.Layers())
        if (static_cast<VLayer*>(layer)->Polygons().Contains(pending)) {
            doc.SetPendingPolygon(nullptr);
            return;
        }
}

} // namespace

bool CanEditProperties(CVeltraxDoc& doc) {
    const int level = doc.EditState().level;
    // At the root level an empty selection stands for the workspace, which has a dialog of its
    // own. At other levels an empty selection leaves the command disabled.
    if (level == 0 && doc.Roots().GetSelectedCount() == 0) return true;
    for (VDrawable* d : doc.Roots()) {
        if (!d->IsSelected()) continue;
        if (level == 0) {
            if (d->HasProperties()) return true;
            continue;
        }
        VObList* list = static_cast<VRoot*>(d)->GetLevelList(level);
        if (list)
            for (VDrawable* element : *list)
                if (element->IsSelected() && element->HasProperties()) return true;
    }
    return false;
}

bool BrowseFormFile(VEditContext& ctx, VObject& form, VFormPropertiesData& data) {
    auto name =
        ChooseFile(ctx, VFileKind::Form, data.fileName, " Form Objects (*.frm) | *.frm ||", "frm");
    if (!name) return false;
    const std::string path = VFileRef(VFileKind::Form, *name).GetFilePath(ctx.doc.App());
    std::error_code error;
    // With the error_code overload a failed check does not throw; it gives false, and the name is
    // handled like that of a file that does not exist.
    if (!std::filesystem::exists(path, error)) {
        data.fileName = *name; // shown, and taken on OK, as any chosen name
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string message;
    {
        // The block ends the wait cursor before a message box can appear.
        VWaitCursor wait(ctx.shell);
        message = FileWorkFailure(
            [&] {
                // The bytes are kept outside the lambda so that the form is later filled from the
                // very data that passed the trial read, without opening the file again.
                bytes = ReadFileBytes(path);
                // The whole body is read into a scratch form first: the form keeps its
                // geometry unless the file is complete and sound.
                VObject scratch;
                VMemoryFile memory(bytes);
                VArchiveStream ar(memory, VArchiveStream::Mode::Load);
                scratch.SerializeBody(ar);
                ar.FinishLoad();
            },
            true);
        if (message.empty()) {
            // The order matters: the pending polygon is looked for in the old layers, and the
            // journal is touched before the file name and the body change.
            ForgetPendingPolygonOf(ctx.doc, form);
            ctx.doc.Journal().Touch(&form);
            form.SetFileName(*name);
            form.ReadBody(bytes);
        }
    }
    if (!message.empty()) {
        // The dialog keeps the old name too: OK must not point the form at the damaged file.
        ctx.shell.MessageBox(message, VMessageButtons::Ok, VMessageIcon::Exclamation);
        return false;
    }
    // The dialog's fields are refreshed from the loaded form, since OK writes them back and would
    // otherwise restore the old texts. The form's own name changes only then, to the external name
    // offered here.
    data.fileName = *name;
    data.externalDescription = form.GetExternalDescription();
    data.externalName = form.GetExternalName();
    data.name = form.GetExternalName();
    ctx.shell.SetStatusText("Loaded form.");
    return true;
}

bool PropertiesCommand(VEditContext& ctx) {
    CVeltraxDoc& doc = ctx.doc;
    // Lives until the function returns, so all the dialogs run within one "Properties" edit.
    VWorkspaceEdit edit = doc.BeginEdit("Properties");
    const int level = doc.EditState().level;
    bool changed = false;
    bool any = false;
    // Collected before the first dialog opens, so the loop does not depend on the root list
    // staying the same while dialogs run.
    std::vector<VRoot*> selected;
    for (VDrawable* d : doc.Roots())
        if (d->IsSelected()) selected.push_back(static_cast<VRoot*>(d));
    for (VRoot* root : selected) {
        any = true;
        if (level == 0) {
            // EditForm stands to the left of || so that its dialog still runs when an earlier form
            // has already set `changed`.
            if (root->IsKindOf(VObject::classInfo))
                changed = EditForm(ctx, *static_cast<VObject*>(root)) || changed;
            else if (root->IsKindOf(VCamera::classInfo))
                EditCamera(ctx, *static_cast<VCamera*>(root));
            else if (root->IsKindOf(VLight::classInfo))
                EditLight(ctx, *static_cast<VLight*>(root));
            if (changed && root->IsMaster())
                RefreshClonesOf(ctx, static_cast<VObject*>(root), false);
            continue;
        }
        // Below the root level only layers get a dialog. Other selected elements are passed over,
        // and `changed` stays false.
        VObList* list = root->GetLevelList(level);
        if (!list) continue;
        std::vector<VDrawable*> elements;
        for (VDrawable* element : *list)
            if (element->IsSelected()) elements.push_back(element);
        for (VDrawable* element : elements)
            if (element->IsKindOf(VLayer::classInfo))
                EditLayer(ctx, *static_cast<VLayer*>(element));
    }
    // `any` is set by a selected root even if no dialog was shown for it, so the workspace dialog
    // needs an empty root selection.
    if (!any && level == 0) EditWorkspace(ctx);
    doc.SetModifiedFlag();
    if (changed) {
        ctx.shell.SetStatusText("Redrawing all views");
        ctx.views.InvalidateAll();
    }
    return changed;
}
