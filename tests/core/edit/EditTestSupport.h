// A workspace with a scripted shell, scripted dialogs and recorded view hints for the
// editing-command tests.
#pragma once

#include "../../TempDir.h"
#include "edit/EditContext.h"
#include "edit/EditDialogs.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace edittest {

/// Each dialog accepts its data unchanged unless a test sets what it does.
class ScriptedDialogs : public VEditDialogs {
public:
    template <class T> using Script = std::function<bool(T&)>;

    VPrimitiveKind ChoosePrimitive() override {
        ++chooserRuns;
        return chosen;
    }
    bool Run(VSphereDefinition& d) override { return Call(sphere, d); }
    bool Run(VCylinderDefinition& d) override { return Call(cylinder, d); }
    bool Run(VConeDefinition& d) override { return Call(cone, d); }
    bool Run(VDiskDefinition& d) override { return Call(disk, d); }
    bool Run(VPlaneDefinition& d) override { return Call(plane, d); }
    bool Run(VBoxDefinition& d) override { return Call(box, d); }
    bool Run(VExtrudeData& d) override { return Call(extrude, d); }
    bool Run(VLatheData& d) override { return Call(lathe, d); }
    bool Run(VFormPropertiesData& d) override { return Call(form, d); }
    bool Run(VCameraPropertiesData& d) override { return Call(camera, d); }
    bool Run(VLightPropertiesData& d) override { return Call(light, d); }
    bool Run(VLayerPropertiesData& d) override { return Call(layer, d); }
    bool Run(VWorkspacePropertiesData& d) override { return Call(workspace, d); }

    VPrimitiveKind chosen = VPrimitiveKind::None;
    int chooserRuns = 0;
    int runs = 0;
    Script<VSphereDefinition> sphere;
    Script<VCylinderDefinition> cylinder;
    Script<VConeDefinition> cone;
    Script<VDiskDefinition> disk;
    Script<VPlaneDefinition> plane;
    Script<VBoxDefinition> box;
    Script<VExtrudeData> extrude;
    Script<VLatheData> lathe;
    Script<VFormPropertiesData> form;
    Script<VCameraPropertiesData> camera;
    Script<VLightPropertiesData> light;
    Script<VLayerPropertiesData> layer;
    Script<VWorkspacePropertiesData> workspace;

private:
    template <class T> bool Call(const Script<T>& script, T& data) {
        ++runs;
        return script ? script(data) : true;
    }
};

/// Records the hints and the invalidations.
class RecordingViews : public VEditViews {
public:
    void Update(uint32_t hint, VDrawable* object) override { hints.emplace_back(hint, object); }
    void InvalidateAll() override { ++invalidations; }
    void ForgetCamera(VCamera* camera) override { forgotten.push_back(camera); }

    std::vector<std::pair<uint32_t, VDrawable*>> hints;
    int invalidations = 0;
    std::vector<VCamera*> forgotten;
};

/// A fresh workspace in a temporary installation tree, with a context to run commands in.
class Workspace {
public:
    Workspace() : app(temp.path.string()) {
        app.CreateKindDirectories();
        doc = std::make_unique<CVeltraxDoc>(app, counters);
    }
    /// The context to run commands in. What the test built so far becomes the
    /// workspace's starting state: no undo step, not modified.
    VEditContext Context() {
        Settle();
        return VEditContext{*doc, shell, dialogs, views, {}};
    }
    /// Makes the current state the starting state (as after opening a file).
    void Settle() {
        doc->BeginEdit("set-up").Commit();
        doc->Journal().Forget(); // also selections, which would join the next step
        doc->History().Clear();
        doc->History().MarkSaved();
        doc->SetModifiedFlag(false);
    }

    /// A new form root with a file name of its own, optionally selected.
    VObject* AddForm(const std::string& name, bool selected = false) {
        auto form = doc->MakeNewForm();
        form->SetName(name);
        VObject* raw = form.release();
        doc->AddRoot(raw);
        if (selected) doc->Roots().Select(raw, true);
        return raw;
    }
    template <class T> T* AddRoot(bool selected = false) {
        T* root = new T;
        doc->AddRoot(root);
        if (selected) doc->Roots().Select(root, true);
        return root;
    }
    /// Selects exactly the given roots (in this order, so the last one leads the list).
    void SelectRoots(std::initializer_list<VDrawable*> chosen) {
        std::vector<VDrawable*> all(doc->Roots().begin(), doc->Roots().end());
        for (VDrawable* d : all)
            doc->Roots().Select(d, false);
        for (VDrawable* d : chosen)
            doc->Roots().Select(d, true);
    }

    VTempDir temp;
    VAppDirectory app;
    VNewRootCounters counters;
    std::unique_ptr<CVeltraxDoc> doc;
    VRecordingShell shell;
    ScriptedDialogs dialogs;
    RecordingViews views;
};

/// A point of the form at a local position.
inline VPoint* AddPoint(VObject& form, const CVector& local) {
    auto* p = new VPoint(local);
    form.AddPoint(p);
    form.Axis().UpdateWorldPosition(*p);
    return p;
}

/// A polygon over the points, appended to the layer.
inline VPolygon* AddPolygon(VLayer& layer, std::initializer_list<VPoint*> points) {
    auto* polygon = new VPolygon;
    layer.AddPolygon(polygon);
    for (VPoint* p : points)
        polygon->AddPoint(p);
    return polygon;
}

/// A new layer of the form, composed with its frame.
inline VLayer* AddLayer(VObject& form, const std::string& name = "Layer") {
    auto* layer = new VLayer;
    layer->SetName(name);
    form.AddLayer(layer);
    layer->ComposeWithParent(form.Axis());
    return layer;
}

/// The local positions of a polygon's vertices.
inline std::vector<CVector> Ring(const VPolygon& polygon) {
    std::vector<CVector> out;
    for (const VDrawable* d : polygon.Points())
        out.push_back(static_cast<const VPoint*>(d)->localPosition);
    return out;
}

template <class T> std::vector<T*> Members(const VObList& list) {
    std::vector<T*> out;
    for (VDrawable* d : list)
        out.push_back(static_cast<T*>(d));
    return out;
}

/// The workspace file and every form body, as saving would write them.
inline std::vector<std::vector<uint8_t>> SavedBytes(CVeltraxDoc& doc) {
    std::vector<std::vector<uint8_t>> out{doc.SaveToBytes()};
    for (VDrawable* d : doc.Roots())
        if (d->IsKindOf(VObject::classInfo) && !static_cast<VObject*>(d)->IsClone())
            out.push_back(static_cast<VObject*>(d)->BodyBytes());
    return out;
}

} // namespace edittest
