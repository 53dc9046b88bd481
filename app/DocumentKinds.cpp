// The document kinds' factories: document classes and the windows that show them.
#include "app/DocumentKinds.h"

#include "app/Application.h"
#include "app/MDIChildWnd.h"
#include "material/MaterialDoc.h"
#include "model/WorkspaceDoc.h"
#include "render/image/ImageDoc.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"
#include "view/qt/WorkspaceKind.h"

void PlugInDocumentKinds(VApplication& app) {
    // Workspaces (.wsp): their windows are VMDIChildWnd frames titled with the view
    // kind; the workspace view plugs in as createView (with openWindows for the four
    // views of a new workspace and the recorded windows of an opened one).
    if (VDocTemplate* workspace = app.TemplateFor(VMenuKind::Workspace)) {
        workspace->type->createDocument = [&app] {
            return std::make_unique<CVeltraxDoc>(app.AppDirectory(), app.RootCounters());
        };
        workspace->createFrame = [](VViewWindow* view) { return new VMDIChildWnd(view); };
    }
    PlugInWorkspaceKind(app);
    // Render settings (.rdr): the document; its form view plugs in as createView.
    if (VDocTemplate* render = app.TemplateFor(VMenuKind::Render))
        render->type->createDocument = [] { return std::make_unique<CRenderDoc>(); };
    // Environments (.env) and materials (.mat): the documents; their form views plug in
    // as createView.
    if (VDocTemplate* environment = app.TemplateFor(VMenuKind::Environment))
        environment->type->createDocument = [] { return std::make_unique<CEnvironment>(); };
    if (VDocTemplate* material = app.TemplateFor(VMenuKind::Material))
        material->type->createDocument = [] { return std::make_unique<CMaterialDoc>(); };
    // Images (.jpg): the document; its image view plugs in as createView.
    if (VDocTemplate* image = app.TemplateFor(VMenuKind::Image))
        image->type->createDocument = [] { return std::make_unique<CImageDoc>(); };
}
