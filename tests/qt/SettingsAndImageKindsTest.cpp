// The render-settings, environment and image kinds open their windows in the application.
#include "app/Application.h"
#include "app/MainFrame.h"
#include "framework/Document.h"
#include "framework/RecordingShell.h"
#include "framework/qt/ChildFrame.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"
#include "render/image/qt/ImageView.h"
#include "render/settings/qt/EnvironmentView.h"
#include "render/settings/qt/RenderView.h"
#include "tests/TempDir.h"

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Each test starts a whole application on a temporary directory, without splash or chooser, gives
// it a document kind or a file, and judges the outcome from outside: by the windows the main frame
// lists and by the messages and status texts the recording shell collects. The application is
// built afresh for each test, so window counts start at zero. The shell's list of messages grows
// from call to call, so two tests clear it just before the call they check.
class Kinds : public testing::Test {
protected:
    void SetUp() override {
        VApplicationOptions options;
        options.profilePath = dir.File("VELTRAX.INI");
        options.appDirectory = dir.path.string();
        options.showSplash = false;
        options.showChooser = false;
        options.shell = &shell;
        app = std::make_unique<VApplication>(options);
        ASSERT_TRUE(app->Start());
        app->MainFrame()->showNormal();
        app->MainFrame()->resize(1000, 800);
    }
    // The application was given a pointer to the shell and paths inside the directory, so it is
    // destroyed here while both still exist.
    void TearDown() override { app.reset(); }
    std::vector<VChildFrame*> Windows() { return app->MainFrame()->AllWindows(); }

    VTempDir dir;
    VRecordingShell shell;
    std::unique_ptr<VApplication> app;
};
} // namespace

TEST_F(Kinds, NewSettingsDocumentsOpenTheirFormViewsMarkedModified) {
    VDocument* render = app->NewDocument(*app->TemplateFor(VMenuKind::Render));
    VDocument* environment = app->NewDocument(*app->TemplateFor(VMenuKind::Environment));
    ASSERT_TRUE(render && environment);
    ASSERT_EQ(Windows().size(), 2u);
    EXPECT_NE(dynamic_cast<CRenderView*>(Windows()[0]->View()), nullptr);
    EXPECT_NE(dynamic_cast<CEnvironmentView*>(Windows()[1]->View()), nullptr);
    EXPECT_TRUE(render->GetTitle().ends_with("*"));
    EXPECT_TRUE(environment->GetTitle().ends_with("*"));
}

TEST_F(Kinds, AJpegOpensInAWindowOfItsSizeAndAMissingOneOpensNone) {
    const std::string dump = dir.File("P.DMP"), picture = dir.File("P.JPG");
    {
        // The dump is 160 by 120 pixels of one colour, and is closed before WriteJpeg reads it.
        VDumpWriter writer(dump, 160, 120);
        writer.FillRemainingRows(10, 200, 30);
        writer.Close();
    }
    ASSERT_TRUE(WriteJpeg(picture, 80, dump, shell));
    ASSERT_NE(app->OpenDocumentFile(picture), nullptr);
    ASSERT_EQ(Windows().size(), 1u);
    auto* view = dynamic_cast<CImageView*>(Windows()[0]->View());
    ASSERT_NE(view, nullptr);
    // The frame adds 10 to the picture's width and 30 to its height: 160 + 10 = 170 and 120 + 30 =
    // 150.
    EXPECT_EQ(Windows()[0]->size(), QSize(170, 150));

    shell.messages.clear();
    EXPECT_EQ(app->OpenDocumentFile(dir.File("MISSING.JPG")), nullptr);
    // A failed open leaves two messages in this order: the file that could not be read, then the
    // general failure.
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_EQ(shell.messages[0].text, "Cant open " + dir.File("MISSING.JPG") + " to read from.");
    EXPECT_EQ(shell.messages[1].text, "Image Read Failed.");
    EXPECT_EQ(Windows().size(), 1u);
}

// A picture past the document size limit is refused before it is read, saying why.
TEST_F(Kinds, AnOversizedPngIsRefusedNamingTheLimit) {
    const std::string picture = dir.File("HUGE.PNG");
    { std::ofstream(picture, std::ios::binary) << "\x89PNG"; }
    // 512 << 20 is 536870912 bytes, so the file ends up one byte past the limit without any
    // picture data being written.
    std::filesystem::resize_file(picture, (uint64_t(512) << 20) + 1); // sparse
    EXPECT_EQ(app->OpenDocumentFile(picture), nullptr);
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages[0].text,
              "Cant open " + picture + " to read from. (the file is larger than 512 MiB)");
}

// A FIFO named like any document the application opens is refused at once with a message;
// nothing waits for a writer that never comes.
TEST_F(Kinds, FifosOfEveryKindAreRefusedInBoundedTime) {
    for (const char* name : {"F.WSP", "F.RDR", "F.ENV", "F.MAT", "F.JPG", "F.PNG"}) {
        SCOPED_TRACE(name);
        // Opening a FIFO for reading normally blocks until something opens it for writing, which
        // nothing here does.
        ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0);
        // Without this, a message left by the previous name would satisfy the check below.
        shell.messages.clear();
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(app->OpenDocumentFile(dir.File(name)), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_FALSE(shell.messages.empty());
        EXPECT_TRUE(Windows().empty());
    }
}

TEST_F(Kinds, AnIncompleteJpegOpensWithWhatDecodedAndSaysSoInTheStatus) {
    const std::string dump = dir.File("P.DMP"), picture = dir.File("P.JPG");
    {
        VDumpWriter writer(dump, 160, 120);
        writer.FillRemainingRows(10, 200, 30);
        writer.Close();
    }
    ASSERT_TRUE(WriteJpeg(picture, 80, dump, shell));
    // Cutting the last 20 bytes takes away the end marker, so the decoder runs out of data before
    // the picture is finished.
    std::filesystem::resize_file(picture, std::filesystem::file_size(picture) - 20);
    ASSERT_NE(app->OpenDocumentFile(picture), nullptr)
        << (shell.messages.empty() ? "" : shell.messages[0].text);
    QApplication::processEvents();
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(shell.statusTexts.back(), "The picture is incomplete: Premature end of JPEG file.");
}
