// The workspace window's Import OBJ and Export OBJ menu items, run through the main frame.
#include "WorkspaceAppFixture.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "framework/FileServices.h"
#include "framework/qt/ActionSet.h"
#include "model/WorkspaceDoc.h"

#include <QAction>
#include <QApplication>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class ObjMenu : public VWorkspaceAppFixture {};

TEST_F(ObjMenu, ImportAndExportFromTheFileMenu) {
    auto* doc =
        dynamic_cast<CVeltraxDoc*>(app->NewDocument(*app->TemplateFor(VMenuKind::Workspace)));
    ASSERT_TRUE(doc);
    QApplication::processEvents();
    frame->UpdateCommandUi();
    QAction* import = frame->Actions().Action(VCommandId::FileImportObj);
    QAction* exportObj = frame->Actions().Action(VCommandId::FileExportObj);
    ASSERT_TRUE(import && exportObj);
    EXPECT_EQ(import->text(), "&Import OBJ...");
    EXPECT_TRUE(import->isEnabled());
    EXPECT_EQ(import->statusTip(), "Add the forms of an OBJ model to the workspace");

    std::ofstream(dir.File("m.obj")) << "v 0 0 0\nv 50 0 0\nv 0 50 0\no Tri\nf 1 2 3\n";
    const size_t roots = doc->Roots().GetCount();
    shell.QueueFileName(dir.File("m.obj"));
    import->trigger();
    EXPECT_EQ(doc->Roots().GetCount(), roots + 1);
    EXPECT_EQ(shell.statusTexts.back(), "Imported 1 polygons in 1 forms");

    shell.QueueFileName(dir.File("out.obj"));
    exportObj->trigger();
    EXPECT_TRUE(FileExists(dir.File("out.obj")));
    EXPECT_TRUE(FileExists(dir.File("out.mtl")));
}

} // namespace
