// The document kinds' factories: document classes and the windows that show them.
#include "app/DocumentKinds.h"

#include "app/Application.h"
#include "app/MDIChildWnd.h"
#include "app/MainFrame.h"
#include "material/MaterialDoc.h"
#include "material/qt/MaterialView.h"
#include "model/WorkspaceDoc.h"
#include "render/image/ImageDoc.h"
#include "render/image/qt/ImageView.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"
#include "render/settings/qt/EnvironmentView.h"
#include "render/settings/qt/RenderView.h"
#include "view/qt/WorkspaceKind.h"

namespace {

/// The application as the workspace kind sees it.
class VAppWorkspaceHost : public VWorkspaceKindHost {
public:
    explicit VAppWorkspaceHost(VApplication& app) : app(app) {}
    VShell& Shell() override { return app.Shell(); }
    VWindowHost* Windows() override { return app.MainFrame(); }
    VRenderCommandHost* RenderHost() override { return app.RenderHost(); }
    void ShowPlacementValues(const VPlacementVector& absolute,
                             const VPlacementVector& relative) override {
        if (CMainFrame* frame = app.MainFrame()) frame->ShowPlacementValues(absolute, relative);
    }
    void RefreshRootList() override {
        if (CMainFrame* frame = app.MainFrame()) frame->RefreshPlacementBar();
    }

private:
    VApplication& app;
};

} // namespace

void PlugInDocumentKinds(VApplication& app) {
    // Workspaces (.wsp): their windows are VMDIChildWnd frames titled with the view
    // kind; the workspace view plugs in as createView (with openWindows for the four
    // views of a new workspace and the recorded windows of an opened one).
    if (VDocTemplate* workspace = app.TemplateFor(VMenuKind::Workspace)) {
        workspace->type->createDocument = [&app] {
            return std::make_unique<CVeltraxDoc>(app.AppDirectory(), app.RootCounters());
        };
        workspace->createFrame = [](VViewWindow* view) { return new VMDIChildWnd(view); };
        PlugInWorkspaceKind(*workspace, std::make_shared<VAppWorkspaceHost>(app));
    }
    // Render settings (.rdr): the document and its form view.
    if (VDocTemplate* render = app.TemplateFor(VMenuKind::Render)) {
        render->type->createDocument = [] { return std::make_unique<CRenderDoc>(); };
        render->createView = [&app](VDocument& d, QWidget* parent) -> VViewWindow* {
            return new CRenderView(static_cast<CRenderDoc&>(d), app.Shell(), parent);
        };
    }
    // Environments (.env) and materials (.mat): the documents and their form views.
    if (VDocTemplate* environment = app.TemplateFor(VMenuKind::Environment)) {
        environment->type->createDocument = [] { return std::make_unique<CEnvironment>(); };
        environment->createView = [&app](VDocument& d, QWidget* parent) -> VViewWindow* {
            return new CEnvironmentView(static_cast<CEnvironment&>(d), app.Shell(), parent);
        };
    }
    if (VDocTemplate* material = app.TemplateFor(VMenuKind::Material)) {
        material->type->createDocument = [] { return std::make_unique<CMaterialDoc>(); };
        material->createView = [&app](VDocument& d, QWidget* parent) -> VViewWindow* {
            return new CMaterialView(static_cast<CMaterialDoc&>(d), app.Shell(),
                                     {app.AppDirectory(), app.PreviewHost(), &app.Profile()},
                                     parent);
        };
    }
    // Images (.jpg): the document and its picture window.
    if (VDocTemplate* image = app.TemplateFor(VMenuKind::Image)) {
        image->type->createDocument = [] { return std::make_unique<CImageDoc>(); };
        image->createView = [&app](VDocument& d, QWidget* parent) -> VViewWindow* {
            return new CImageView(static_cast<CImageDoc&>(d), app.Shell(), parent);
        };
    }
}
