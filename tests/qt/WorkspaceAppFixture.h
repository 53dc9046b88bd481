// A started application with its main frame on a temporary installation tree, for the
// widget tests of workspace windows.
#pragma once

#include "app/Application.h"
#include "app/MainFrame.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "tests/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

// Builds the setting that workspace window tests share: a temporary installation tree, a recording
// shell and a started application whose main frame has a fixed size. The order matters, since the
// kind directories exist before the application starts, and the application is destroyed in
// TearDown while the shell and the directory still exist.
class VWorkspaceAppFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VAppDirectory(dir.path.string()).CreateKindDirectories());
        VApplicationOptions options;
        options.profilePath = dir.File("VELTRAX.INI");
        options.appDirectory = dir.path.string();
        options.showSplash = false;
        options.showChooser = false;
        options.shell = &shell;
        app = std::make_unique<VApplication>(options);
        ASSERT_TRUE(app->Start());
        frame = app->MainFrame();
        frame->showNormal();
        frame->setGeometry(0, 0, 1100, 860);
        // Lets pending resize and layout events take effect before a test measures the frame.
        QApplication::processEvents();
    }
    void TearDown() override { app.reset(); }

    VTempDir dir;
    VRecordingShell shell;
    std::unique_ptr<VApplication> app;
    CMainFrame* frame = nullptr;
};
