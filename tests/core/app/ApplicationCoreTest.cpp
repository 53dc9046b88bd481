// The application's logic without widgets: its own commands and those of the main frame,
// with their rules, run against a scripted host, frame and shell.
#include "app/core/ApplicationCore.h"
#include "app/core/FrameCommands.h"
#include "framework/Document.h"
#include "framework/DocumentType.h"
#include "framework/RecordingShell.h"
#include "model/ArchiveStream.h"
#include "model/StreamError.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

// The smallest document that can be saved and loaded: its whole file is one word, 1. The fixture
// makes it stand in for every standard kind, so the rules for opening, saving and closing run
// without real contents.
class VNoteDoc : public VDocument {
public:
    void Serialize(VArchiveStream& ar) override {
        // One function writes and reads, so both branches must agree on the format. A first word
        // other than 1 throws, which makes the load fail instead of giving a document with wrong
        // contents.
        if (ar.IsStoring())
            ar.WriteWord(1);
        else if (ar.ReadWord() != 1)
            throw VStreamError(VStreamCause::BadClass);
    }
};

/// Records what the logic asks of the windows; kinds in `hidden` show no windows.
class ScriptedHost : public VApplicationHost {
public:
    // The set starts empty, so every kind has windows until a test puts its menu kind in `hidden`.
    bool CanShow(const VDocumentType& type) const override { return !hidden.count(type.menu); }
    void OpenWindows(VDocument& document, bool isNew) override {
        // Two different texts let a test tell a document made new from one loaded from a file.
        calls.push_back(isNew ? "new windows" : "windows");
        windows.insert(&document);
    }
    void ActivateDocument(VDocument&) override { calls.push_back("activate"); }
    void CloseWindowsOf(VDocument& document) override {
        calls.push_back("close windows");
        windows.erase(&document);
    }
    void CloseAllWindows() override { calls.push_back("close all"); }
    void RunChooser(bool create) override {
        calls.push_back(create ? "chooser new" : "chooser open");
    }
    void ShowAbout() override { calls.push_back("about"); }
    void CloseMainWindow() override { calls.push_back("close main"); }

    std::set<VMenuKind> hidden;
    // Tests compare the whole list, so an extra or reordered request fails them as surely as a
    // missing one.
    std::vector<std::string> calls;
    std::set<VDocument*> windows;
};

/// A main frame with one active document (or none), windows and bars.
class ScriptedFrame : public VFrameHost {
public:
    VDocument* ActiveDocument() const override { return active; }
    bool CanOpenWindowOn(const VDocument&) const override { return kindShowsWindows; }
    void OpenAnotherWindow(VDocument&) override { calls.push_back("another window"); }
    bool HasWindows() const override { return windows; }
    void ArrangeIcons() override { calls.push_back("arrange icons"); }
    void ActivateNextWindow(bool forward) override {
        calls.push_back(forward ? "next" : "previous");
    }
    // Reads the same set that ShowControlBar changes, so a toggle made by a command shows up in
    // the next check mark.
    bool IsBarVisible(VControlBar bar) const override { return bars.count(bar) != 0; }
    void ShowControlBar(VControlBar bar, bool show) override {
        if (show)
            bars.insert(bar);
        else
            bars.erase(bar);
    }
    void ShowHelp(const std::string& topic) override { calls.push_back("help " + topic); }
    void EnterHelpMode() override { calls.push_back("help mode"); }
    std::string ActiveHelpTopic() const override { return topic; }

    // Not owned. The test points it at a document that the core made, and nothing keeps the two in
    // step by itself.
    VDocument* active = nullptr;
    bool kindShowsWindows = true;
    bool windows = false;
    std::set<VControlBar> bars;
    std::string topic;
    std::vector<std::string> calls;
};

/// The frame's commands on a target of their own.
class FrameTarget : public VCommandTarget {
public:
    FrameTarget(VFrameHost& frame, VApplicationCore& app) {
        RegisterFrameCommands(Commands(), frame, app);
    }
};

class ApplicationCore : public testing::Test {
protected:
    // The directory is passed with a trailing slash on purpose, for the test that expects it to be
    // gone. The profile lies in the temporary directory, so Exit writes there.
    ApplicationCore() : core(host, shell, dir.File("VELTRAX.INI"), dir.path.string() + "/") {
        for (VDocumentType& type : StandardDocumentTypes()) {
            // Only the factory is replaced; the rest of each type stays as StandardDocumentTypes
            // gave it, so the tests still check the real kinds.
            type.createDocument = [] { return std::make_unique<VNoteDoc>(); };
            core.Documents().AddType(std::move(type));
        }
    }
    // Saves through a real document, so the file loads again as a note. The contents are the same
    // for every kind, so only the name, such as LOOK.RDR, can tell the kinds apart.
    std::string WriteNote(const std::string& name) {
        VNoteDoc note;
        EXPECT_TRUE(note.OnSaveDocument(dir.File(name), shell));
        return dir.File(name);
    }
    // Throws when the kind is not registered, which ends the test as a failure instead of
    // returning a dangling reference.
    const VDocumentType& Kind(VMenuKind menu) {
        for (const auto& type : core.Documents().Types())
            if (type->menu == menu) return *type;
        throw std::logic_error("no such kind");
    }
    // Gives a snapshot of the command's state at this moment; after a change the test must ask
    // again.
    VCmdUI Update(VCommandTarget& target, VCommandId id) {
        return VCommandRoute({&target}).Update(id);
    }

    // Members are built in this order, and the core's initializer uses the three before it, so
    // `core` must stay last.
    VTempDir dir;
    ScriptedHost host;
    VRecordingShell shell;
    VApplicationCore core;
};

} // namespace

TEST_F(ApplicationCore, TheDirectoryLosesItsTrailingSlash) {
    EXPECT_EQ(core.ApplicationDirectory(), dir.path.string());
}

TEST_F(ApplicationCore, RecentFileEntriesShowTheListOrOneDisabledPlace) {
    using enum VCommandId;
    // With an empty list the first entry doubles as the placeholder, visible but disabled, while
    // the second hides.
    VCmdUI first = Update(core, FileMru1), second = Update(core, FileMru2);
    EXPECT_EQ(first.Text(), "Recent File");
    EXPECT_FALSE(first.IsEnabled());
    EXPECT_TRUE(first.IsVisible());
    EXPECT_FALSE(second.IsVisible());

    const std::string path = WriteNote("A.WSP");
    core.RecentFiles().Add(path);
    first = Update(core, FileMru1);
    EXPECT_TRUE(first.IsEnabled());
    // The expected text comes from the list itself, so this pins the index (0 for FileMru1) and
    // the directory used for shortening, not the format.
    EXPECT_EQ(first.Text(),
              core.RecentFiles().MenuText(0, std::filesystem::current_path().string()));
    EXPECT_FALSE(Update(core, FileMru2).IsVisible());
}

TEST_F(ApplicationCore, RecentFilesOpenAndEntriesThatFailLeaveTheList) {
    const std::string here = WriteNote("HERE.WSP");
    // The latest file added goes to the front, so HERE.WSP becomes index 0 and GONE.WSP index 1,
    // which is FileMru2.
    core.RecentFiles().Add(dir.File("GONE.WSP"));
    core.RecentFiles().Add(here);
    // True means the command was handled, not that the file opened. The failure shows as one
    // message, the entry's removal and no request to the host.
    EXPECT_TRUE(VCommandRoute({&core}).Execute(VCommandId::FileMru2)); // GONE.WSP
    EXPECT_EQ(core.RecentFiles().Count(), 1);
    EXPECT_EQ(core.RecentFiles().Path(0), here);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_TRUE(host.calls.empty());

    VDocument* opened = core.OpenRecentFile(0);
    ASSERT_NE(opened, nullptr);
    // The same path must give the same document, with "activate" as the only new request and no
    // second set of windows.
    EXPECT_EQ(core.OpenDocumentFile(here), opened); // open already: its window comes forward
    EXPECT_EQ(host.calls, (std::vector<std::string>{"windows", "activate"}));
}

TEST_F(ApplicationCore, KindsWithoutWindowsAreRefused) {
    host.hidden = {VMenuKind::Render};
    const std::string path = WriteNote("LOOK.RDR");
    EXPECT_EQ(core.OpenDocumentFile(path), nullptr);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text,
              path + "\nThis kind of document cannot be shown in a window yet.");
    EXPECT_EQ(core.NewDocument(Kind(VMenuKind::Render)), nullptr);
    // Image is not in `hidden`, so this refusal comes from the kind itself and not from CanShow.
    EXPECT_EQ(core.NewDocument(Kind(VMenuKind::Image)), nullptr); // pictures are never made
    EXPECT_TRUE(core.Documents().Documents().empty());
    EXPECT_TRUE(host.calls.empty());

    // The counterpart: a kind that can be shown is still made, so the refusals above do not come
    // from NewDocument failing for everything.
    ASSERT_NE(core.NewDocument(Kind(VMenuKind::Workspace)), nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"new windows"}));
}

TEST_F(ApplicationCore, OpeningWithTheDialogStartsInTheKindDirectory) {
    // The queued name is the scripted answer to the file dialog, so it must be in place before the
    // dialog runs.
    shell.QueueFileName(WriteNote("PIC.JPG"));
    core.OpenWithDialog(Kind(VMenuKind::Image));
    ASSERT_EQ(shell.fileDialogs.size(), 1u);
    EXPECT_EQ(shell.fileDialogs[0].directory, dir.path.string() + "/IMAGE");
    EXPECT_EQ(core.Documents().Documents().size(), 1u);
}

TEST_F(ApplicationCore, ExitAsksToSaveThenClosesAndWritesTheProfile) {
    VDocument* document = core.NewDocument(Kind(VMenuKind::Workspace));
    ASSERT_NE(document, nullptr);
    // An unmodified document closes without a question, so the flag is what makes Exit ask.
    document->SetModifiedFlag();
    core.RecentFiles().Add(WriteNote("KEPT.WSP"));
    shell.QueueAnswer(VMessageAnswer::Cancel);
    EXPECT_FALSE(core.Exit());
    // After Cancel the profile must not exist yet: it is written only once the exit goes ahead.
    EXPECT_FALSE(std::ifstream(dir.File("VELTRAX.INI")).good());

    shell.QueueAnswer(VMessageAnswer::No);
    EXPECT_TRUE(core.Exit());
    EXPECT_EQ(host.calls.back(), "close all");
    // Fresh objects read the file back, so the path compared below has come from disk and not from
    // the core's memory.
    VProfile written(dir.File("VELTRAX.INI"));
    written.Load();
    VRecentFileList read;
    read.Read(written);
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Path(0), dir.File("KEPT.WSP"));
}

TEST_F(ApplicationCore, TheApplicationsCommandsGoToTheHost) {
    using enum VCommandId;
    VCommandRoute route({&core});
    for (VCommandId id : {FileNew, FileOpen, AppAbout, AppExit})
        EXPECT_TRUE(route.Execute(id));
    // AppExit only asks for the main window to be closed; "close all" belongs to Exit and must not
    // appear here.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"chooser new", "chooser open", "about", "close main"}));
}

TEST_F(ApplicationCore, FrameCommandsFollowTheActiveDocumentWindowsAndBars) {
    using enum VCommandId;
    ScriptedFrame frame;
    FrameTarget target(frame, core);
    for (VCommandId id : {FileClose, FileSave, FileSaveAs, WindowNew, WindowArrangeIcons,
                          WindowNextPane, WindowPrevPane})
        EXPECT_FALSE(Update(target, id).IsEnabled()) << int(id);

    VDocument* document = core.NewDocument(Kind(VMenuKind::Workspace));
    // The scripted frame does not follow the core, so the test sets the active document and the
    // windows by hand.
    frame.active = document;
    frame.windows = true;
    for (VCommandId id : {FileClose, FileSave, FileSaveAs, WindowNew, WindowArrangeIcons,
                          WindowNextPane, WindowPrevPane})
        EXPECT_TRUE(Update(target, id).IsEnabled()) << int(id);
    // WindowNew needs more than an active document: its kind must also allow another window.
    frame.kindShowsWindows = false;
    EXPECT_FALSE(Update(target, WindowNew).IsEnabled());

    VCommandRoute route({&target});
    EXPECT_FALSE(Update(target, WindowToolbar).IsChecked());
    route.Execute(WindowToolbar);
    EXPECT_TRUE(Update(target, WindowToolbar).IsChecked());
    // The status bar stays unchecked, so the toolbar command changed its own bar and no other.
    EXPECT_FALSE(Update(target, WindowStatusBar).IsChecked());

    for (VCommandId id : {WindowNextPane, WindowPrevPane, WindowArrangeIcons, HelpContents,
                          HelpUsing, HelpContextCursor, HelpContext})
        route.Execute(id);
    // The first HelpContext ran with an empty topic and fell back to index.html; with a topic set,
    // the same command must show that topic.
    frame.topic = "render.html";
    route.Execute(HelpContext);
    EXPECT_EQ(frame.calls,
              (std::vector<std::string>{"next", "previous", "arrange icons", "help index.html",
                                        "help help.html", "help mode", "help index.html",
                                        "help render.html"}));

    route.Execute(FileClose); // unmodified: closes without a question
    // Closing goes through the core to its host, so the request lands in host.calls and not in
    // frame.calls.
    EXPECT_EQ(host.calls.back(), "close windows");
    EXPECT_TRUE(shell.messages.empty());
}
