// Start-up and shut-down of the application: the chooser, a file named on the command
// line, the recent files and the profile sections written at exit.
#include "TestKinds.h"
#include "app/MainFrame.h"
#include "app/NewOpenDialog.h"
#include "app/SplashWindow.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "framework/qt/ActionSet.h"
#include "framework/qt/ChildFrame.h"
#include "tests/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// Runs whole VApplication lifetimes against a temporary directory and a recording shell, so
// messages and file dialogs are recorded instead of shown. The tests build options from the
// fixture, plug note documents in as the application's kinds before Start, then drive it through
// the main frame, the recent files or the chooser. Closing the main frame is the exit path: it
// asks about modified documents first and writes the profile only when nobody cancels. The
// application is a local of each test, so it is destroyed before the fixture's directory, shell
// and view kind that it was given.
class Application : public testing::Test {
protected:
    // Splash and chooser start switched off, so Start leaves just the main window and no modal
    // loop can block a test. Tests about either one switch it back on in their own copy.
    VApplicationOptions Options() {
        VApplicationOptions options;
        options.profilePath = dir.File("config/VELTRAX.INI");
        options.appDirectory = dir.path.string();
        options.showSplash = false;
        options.showChooser = false;
        options.shell = &shell;
        return options;
    }
    // Saves through the document's own save path, so the result is a valid file and a refused open
    // has another cause. The name's extension decides which kind opens it: .WSP the workspace
    // kind, .MAT the material kind.
    std::string WriteNote(const std::string& name) {
        VNoteDoc note;
        note.text = "note";
        EXPECT_TRUE(note.OnSaveDocument(dir.File(name), shell));
        return dir.File(name);
    }
    // A missing file gives an empty string, so a text search on it fails in the normal way.
    std::string ProfileText() const {
        std::ifstream in(dir.File("config/VELTRAX.INI"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    VTempDir dir;
    VRecordingShell shell;
    // Handed to PlugNoteKind by address, so it lives in the fixture, where it outlasts the
    // application.
    VViewKind kind = VViewKind::Top;
};
} // namespace

TEST_F(Application, ExitWritesBothArrangementStoresAndTheRecentFiles) {
    { std::ofstream ini(dir.File("config/VELTRAX.INI").c_str()); }
    // An ofstream does not create directories, so this has to come before the profile is written.
    std::filesystem::create_directories(dir.path / "config");
    {
        // Written before the application is constructed, so that start-up finds it. The [Other]
        // section belongs to nobody here and shows that exit keeps what it does not own.
        std::ofstream ini(dir.File("config/VELTRAX.INI"));
        ini << "[WinSnapshot1]\nName=Saved\nTopCount=1\nTopRight0=5000\n[Other]\nKeep=1\n";
    }
    VApplication app(Options());
    PlugNoteKind(app, VMenuKind::Workspace, &kind);
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.Stores()[1].name, "Saved");
    // TopRight0 lands in rects[0][0], so the first index 0 is Top. The file lists Front, Right,
    // Top, Camera, so its order must not be taken for the order of the indexes.
    EXPECT_EQ(app.Stores()[1].rects[0][0].right, 5000);
    EXPECT_TRUE(app.Stores()[0].IsEmpty());
    ASSERT_NE(app.OpenDocumentFile(WriteNote("SCENE.WSP")), nullptr);
    app.Stores()[0].name = "Mine";
    // Index 3 is the camera count, which the profile text below shows as CameraCount=1.
    app.Stores()[0].counts[3] = 1;

    app.MainFrame()->close(); // Exit
    EXPECT_TRUE(app.Documents().Documents().empty());
    const std::string text = ProfileText();
    // One unbroken string, so the order of the keys is checked along with their values.
    EXPECT_NE(
        text.find(
            "[WinSnapshot0]\nName=Mine\nFrontCount=0\nRightCount=0\nTopCount=0\nCameraCount=1\n"),
        std::string::npos);
    EXPECT_NE(text.find("[WinSnapshot1]\nName=Saved\n"), std::string::npos);
    EXPECT_NE(text.find("TopRight0=5000\n"), std::string::npos);
    // Neither store has a fourth camera window, so this key shows that unused rectangle slots are
    // written too, as zeros.
    EXPECT_NE(text.find("CameraBottom3=0\n"), std::string::npos);
    EXPECT_NE(text.find("[Other]\nKeep=1\n"), std::string::npos);
    EXPECT_NE(text.find("[Recent File List]\nFile1=" + dir.File("SCENE.WSP") + "\n"),
              std::string::npos);
}

TEST_F(Application, ExitIsCancelledWhenTheUserKeepsAModifiedDocument) {
    VApplication app(Options());
    PlugNoteKind(app, VMenuKind::Workspace, &kind);
    ASSERT_TRUE(app.Start());
    VDocument* workspace = app.NewDocument(*app.TemplateFor(VMenuKind::Workspace));
    workspace->SetModifiedFlag();
    // Queued before close(), because the question is asked and answered inside that call.
    shell.QueueAnswer(VMessageAnswer::Cancel);
    EXPECT_FALSE(app.MainFrame()->close());
    EXPECT_EQ(app.Documents().Documents().size(), 1u);
    // This test creates no profile, so its absence proves that the cancelled question stopped exit
    // before the profile was written.
    EXPECT_FALSE(FileExists(dir.File("config/VELTRAX.INI")));
}

TEST_F(Application, AFileNamedOnTheCommandLineOpensInsteadOfTheChooser) {
    VApplicationOptions options = Options();
    options.openPath = WriteNote("START.WSP");
    // Switched on deliberately: the file named in openPath has to win over it.
    options.showChooser = true;
    VApplication app(options);
    PlugNoteKind(app, VMenuKind::Workspace, &kind);
    ASSERT_TRUE(app.Start());
    ASSERT_EQ(app.Documents().Documents().size(), 1u);
    VDocument* document = app.Documents().Documents()[0];
    EXPECT_EQ(document->GetTitle(), "START.WSP");
    ASSERT_EQ(app.MainFrame()->WindowsOf(*document).size(), 1u);
    EXPECT_EQ(app.MainFrame()->WindowsOf(*document)[0]->windowTitle(), "START.WSP:Top");
    EXPECT_EQ(app.RecentFiles().Path(0), options.openPath);
    QApplication::processEvents(); // no chooser is waiting to appear
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Opening it again brings the open document forward.
    EXPECT_EQ(app.OpenDocumentFile(options.openPath), document);
    EXPECT_EQ(app.MainFrame()->WindowsOf(*document).size(), 1u);

    // A kind without a window is refused with a message, nothing opens.
    app.TemplateFor(VMenuKind::Material)->createView = nullptr;
    // The note itself is valid, so the refusal comes from the missing createView and not from a
    // failed load.
    EXPECT_EQ(app.OpenDocumentFile(WriteNote("LOOK.MAT")), nullptr);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("cannot be shown"), std::string::npos);
}

TEST_F(Application, TheRecentFilesOpenAndLoseEntriesThatFail) {
    VApplication app(Options());
    PlugNoteKind(app, VMenuKind::Workspace, &kind);
    ASSERT_TRUE(app.Start());
    // The newest entry goes first, so after both calls HERE.WSP is entry 1 and GONE.WSP, which was
    // never written, is entry 2.
    app.RecentFiles().Add(dir.File("GONE.WSP"));
    app.RecentFiles().Add(WriteNote("HERE.WSP"));
    CMainFrame* frame = app.MainFrame();
    frame->UpdateCommandUi();
    // The pointer is used again after later updates, which relies on UpdateCommandUi changing the
    // action in place.
    QAction* first = frame->Actions().Action(VCommandId::FileMru1);
    EXPECT_EQ(first->text().toStdString(),
              app.RecentFiles().MenuText(0, QDir::currentPath().toStdString()));
    // Opens GONE.WSP: the failure gives one message and drops the entry, while HERE.WSP keeps its
    // place as entry 1.
    frame->Execute(VCommandId::FileMru2);
    EXPECT_EQ(app.RecentFiles().Count(), 1);
    EXPECT_EQ(shell.messages.size(), 1u);
    frame->Execute(VCommandId::FileMru1);
    EXPECT_EQ(app.Documents().Documents().size(), 1u);

    app.RecentFiles().Remove(0);
    frame->UpdateCommandUi();
    // With an empty list the first entry turns into a disabled placeholder, while the second is
    // hidden.
    EXPECT_EQ(first->text(), "Recent File");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(frame->Actions().Action(VCommandId::FileMru2)->isVisible());
}

TEST_F(Application, TheChooserEnablesImageOnlyForOpeningAndStartsInTheKindDirectory) {
    VApplication app(Options());
    PlugNoteKind(app, VMenuKind::Workspace, &kind);
    PlugNoteKind(app, VMenuKind::Image, nullptr);
    app.TemplateFor(VMenuKind::Render)->createView = nullptr; // a kind without a window
    ASSERT_TRUE(app.Start());
    VNewOpenDialog chooser(app, true, app.MainFrame());
    EXPECT_TRUE(chooser.CreateButton()->isChecked());
    EXPECT_TRUE(chooser.KindButton(0)->isEnabled());
    // Button 1 is the render kind, off because its createView was cleared; button 4 is the image
    // kind, off while Create is selected.
    EXPECT_FALSE(chooser.KindButton(1)->isEnabled());
    EXPECT_FALSE(chooser.KindButton(4)->isEnabled());
    chooser.OpenButton()->click();
    EXPECT_TRUE(chooser.KindButton(4)->isEnabled());
    chooser.CreateButton()->click();
    EXPECT_FALSE(chooser.KindButton(4)->isEnabled());

    // Open, then WORKSPACE: the file dialog starts in WORKSPCE with the kind's filter.
    QTimer::singleShot(0, [] {
        // RunChooser blocks in the dialog's modal loop, so these steps are queued beforehand and
        // run inside that loop.
        auto* dialog = qobject_cast<VNewOpenDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->OpenButton()->isChecked());
        dialog->KindButton(0)->click();
    });
    // False preselects Open. The recording shell has no file name queued, so no document results
    // and the single one counted further down is the newly created workspace.
    app.RunChooser(false);
    ASSERT_EQ(shell.fileDialogs.size(), 1u);
    EXPECT_TRUE(shell.fileDialogs[0].open);
    EXPECT_EQ(shell.fileDialogs[0].directory, dir.path.string() + "/WORKSPCE");
    EXPECT_EQ(shell.fileDialogs[0].filter, " Workspaces (*.wsp) | *.wsp ||");
    EXPECT_EQ(shell.fileDialogs[0].defaultExtension, "WSP");

    // Create, then WORKSPACE: a new workspace in a window.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<VNewOpenDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->KindButton(0)->click();
    });
    app.RunChooser(true);
    ASSERT_EQ(app.Documents().Documents().size(), 1u);
    EXPECT_EQ(app.Documents().Documents()[0]->GetTitle(), "WSP1");
}

TEST_F(Application, StartUpShowsTheSplashForItsTimeThenTheChooser) {
    VApplicationOptions options = Options();
    options.showSplash = true;
    options.splashMilliseconds = 300;
    options.showChooser = true;
    VApplication app(options);
    // Started before Start(), so the measured time covers the whole splash period and cannot fall
    // short of it on a correct run.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(app.Start());
    auto splashShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VSplashWindow*>(w) && w->isVisible()) return true;
        return false;
    };
    // Start has returned while the splash is still up; the application counts as started only
    // later, when the chooser has had its turn.
    EXPECT_FALSE(app.IsStarted());
    EXPECT_TRUE(splashShown());
    EXPECT_TRUE(app.MainFrame()->isVisible());

    // -1 means the chooser was not seen. The flags below start as the opposite of what is
    // expected, so a chooser that never appears fails every check.
    qint64 chooserAt = -1;
    bool createSelected = false, imageEnabled = true, splashGone = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<VNewOpenDialog*>(QApplication::activeModalWidget());
        if (!chooser) return;
        chooserAt = clock.elapsed();
        createSelected = chooser->CreateButton()->isChecked();
        imageEnabled = chooser->KindButton(4)->isEnabled();
        splashGone = !splashShown();
        // Comes last, after everything has been read from the dialog. It ends the chooser's modal
        // loop, which lets the waiting loop below go on.
        chooser->reject();
    });
    poll.start(10);
    // The 10 second limit keeps a missing chooser from hanging the test.
    while (chooserAt < 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Only a lower bound, since a slow machine may show the chooser later than 300 ms.
    EXPECT_GE(chooserAt, 300);
    EXPECT_TRUE(app.IsStarted());
    EXPECT_TRUE(createSelected);
    EXPECT_FALSE(imageEnabled);
    EXPECT_TRUE(splashGone);
}
