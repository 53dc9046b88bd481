// The workspace window's Import OBJ and Export OBJ menu items, run through the main frame.
#include "WorkspaceAppFixture.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "framework/FileServices.h"
#include "framework/qt/ActionSet.h"
#include "model/WorkspaceDoc.h"

#include <QAction>
#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Triggers the Import OBJ and Export OBJ actions on the main frame and judges them by the
// document's root count, the shell's recorded texts and the files left in the temporary directory.
// Each test opens a workspace, lets Qt deliver its pending events and refreshes the command states
// before it touches an action. A file name queued in the shell answers the file dialog, so it has
// to be queued before the trigger.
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

    // Three vertices and one face under the single object Tri: the import has to report 1 polygon
    // in 1 form and add exactly one root.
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

// A FIFO chosen as the model, or as the export's name, is refused at once with a message:
// nothing is imported and nothing replaces the FIFO.
TEST_F(ObjMenu, FifosAreRefusedInBoundedTime) {
    auto* doc =
        dynamic_cast<CVeltraxDoc*>(app->NewDocument(*app->TemplateFor(VMenuKind::Workspace)));
    ASSERT_TRUE(doc);
    QApplication::processEvents();
    frame->UpdateCommandUi();
    ASSERT_EQ(::mkfifo(dir.File("f.obj").c_str(), 0600), 0);
    const size_t roots = doc->Roots().GetCount();
    for (VCommandId command : {VCommandId::FileImportObj, VCommandId::FileExportObj}) {
        // Cleared on each pass, so the count below covers this command alone and not the import's
        // refusal as well.
        shell.messages.clear();
        shell.QueueFileName(dir.File("f.obj"));
        const auto started = std::chrono::steady_clock::now();
        frame->Actions().Action(command)->trigger();
        // Opening a FIFO normally blocks until its other end is opened, and nobody opens it here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_NE(shell.messages[0].text.find("not a regular file"), std::string::npos)
            << shell.messages[0].text;
    }
    EXPECT_EQ(doc->Roots().GetCount(), roots);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("f.obj")));
    // A successful export puts an .mtl beside the .obj, so a refused one must not leave that
    // companion file either.
    EXPECT_FALSE(std::filesystem::exists(dir.File("f.mtl")));
}

} // namespace
