// The document kinds' factories: document classes and the windows that show them.
#include "app/DocumentKinds.h"

#include "app/Application.h"
#include "app/MDIChildWnd.h"
#include "render/image/ImageDoc.h"
#include "render/settings/RenderDoc.h"
#include "view/qt/WorkspaceKind.h"

void PlugInDocumentKinds(VApplication& app) {
    // Workspaces (.wsp): their windows are VMDIChildWnd frames titled with the view
    // kind; the workspace document and its view plug in as createDocument and createView.
    if (VDocTemplate* workspace = app.TemplateFor(VMenuKind::Workspace))
        workspace->createFrame = [](VViewWindow* view) { return new VMDIChildWnd(view); };
    PlugInWorkspaceKind(app);
    // Render settings (.rdr): the document; its form view plugs in as createView.
    if (VDocTemplate* render = app.TemplateFor(VMenuKind::Render))
        render->type->createDocument = [] { return std::make_unique<CRenderDoc>(); };
    // Images (.jpg): the document; its image view plugs in as createView.
    if (VDocTemplate* image = app.TemplateFor(VMenuKind::Image))
        image->type->createDocument = [] { return std::make_unique<CImageDoc>(); };
}
