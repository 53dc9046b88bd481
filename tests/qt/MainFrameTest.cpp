// The main frame: menus from the command table, child titles, bar toggles, arrangements,
// the placement bar, status prompts and help.
#include "app/MainFrame.h"
#include "TestKinds.h"
#include "app/CustomArrangementDialog.h"
#include "app/PlacementBar.h"
#include "framework/CommandTable.h"
#include "framework/RecordingShell.h"
#include "framework/qt/ActionSet.h"
#include "framework/qt/ChildFrame.h"
#include "framework/qt/HelpViewer.h"
#include "tests/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
using enum VCommandId;

// Each test runs a whole application in its own temporary directory. The recording shell takes the
// place of message boxes and file dialogs and keeps what was said, so the tests can queue an
// answer first and read the messages afterwards.
class MainFrame : public testing::Test {
protected:
    // The note kinds are plugged in before Start, so the templates are complete when the frame
    // comes up. The workspace kind is given the address of nextKind: a test picks the kind of the
    // next view by writing that member before it opens a window.
    void SetUp() override {
        VApplicationOptions options;
        options.profilePath = dir.File("VELTRAX.INI");
        options.appDirectory = dir.path.string();
        options.showSplash = false;
        options.showChooser = false;
        options.shell = &shell;
        app = std::make_unique<VApplication>(options);
        PlugNoteKind(*app, VMenuKind::Workspace, &nextKind);
        PlugNoteKind(*app, VMenuKind::Environment, nullptr);
        ASSERT_TRUE(app->Start());
        frame = app->MainFrame();
        // A fixed size in the normal state gives the arrangement tests a known client area. The
        // events are processed so that the layout has settled before a test measures anything.
        frame->showNormal();
        frame->setGeometry(0, 0, 1000, 760);
        QApplication::processEvents();
    }
    // The application goes first, while the shell and the directory it was given still exist. The
    // frame pointer came from it and must not be used after this.
    void TearDown() override { app.reset(); }

    // The first kind creates the document and the later ones open further windows on it, so the
    // windows come in the order of the list. An empty list returns null. The command update at the
    // end brings menus, titles and action states in line with the new active document.
    VDocument* NewWorkspace(std::initializer_list<VViewKind> kinds) {
        VDocument* document = nullptr;
        for (VViewKind kind : kinds) {
            nextKind = kind;
            if (!document)
                document = app->NewDocument(*app->TemplateFor(VMenuKind::Workspace));
            else
                frame->OpenWindow(*document);
        }
        frame->UpdateCommandUi();
        return document;
    }
    std::vector<QString> Titles(VDocument* document) const {
        std::vector<QString> titles;
        for (VChildFrame* f : frame->WindowsOf(*document))
            titles.push_back(f->windowTitle());
        return titles;
    }
    QAction* Action(VCommandId id) const { return frame->Actions().Action(id); }

    // Members are destroyed in reverse order, so the directory, the shell and nextKind outlive the
    // application, which was handed pointers to the last two. Keep app below them.
    VTempDir dir;
    VRecordingShell shell;
    VViewKind nextKind = VViewKind::Top;
    std::unique_ptr<VApplication> app;
    CMainFrame* frame = nullptr;
};
} // namespace

// Follows the menu bar through three states: no document, an active workspace, and an active
// environment. It then checks how a command's enabled state follows from the handlers on its
// route.
TEST_F(MainFrame, MenusFollowTheActiveDocumentKind) {
    auto titles = [this] {
        QStringList list;
        for (QAction* a : frame->menuBar()->actions())
            list << a->text();
        return list;
    };
    EXPECT_EQ(titles(), QStringList({"&File", "&Window", "&Help"}));
    QMenu* file = FindMenu(frame->menuBar(), "&File");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->actions().first()->text(), "&New\tCtrl+N");
    EXPECT_EQ(Action(AppAbout)->text(), "&About VELTRAX...");

    NewWorkspace({VViewKind::Top});
    EXPECT_EQ(titles(), QStringList({"&File", "&Edit", "M&ode", "&View", "&Window", "&Help"}));
    EXPECT_EQ(Action(FileNew)->text(), "&New...\tCtrl+N");
    // The wording of a command belongs to the menu in force: New gains its dots and About changes
    // its spelling once a workspace is active.
    EXPECT_EQ(Action(AppAbout)->text(), "&About Veltrax...");
    // The order counts in this comparison. Qt treats the first sequence in the list as the
    // action's primary shortcut.
    EXPECT_EQ(Action(EditCut)->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}));
    EXPECT_EQ(Action(ModeSelect)->statusTip(), "Enter into the default select, drag, add mode");
    QMenu* window = FindMenu(frame->menuBar(), "&Window");
    ASSERT_NE(window, nullptr);
    QMenu* arrange = nullptr;
    for (QAction* a : window->actions())
        if (a->menu() && a->text() == "&Arrange Windows") arrange = a->menu();
    ASSERT_NE(arrange, nullptr);
    // Positions count from zero, so index 2 is the entry numbered 3.
    EXPECT_EQ(arrange->actions().at(2)->text(), "&3 Quad View\tF11");

    // No handler anywhere along the route: greyed. Handled: enabled.
    EXPECT_FALSE(Action(EditJoin)->isEnabled());
    EXPECT_TRUE(Action(FileSave)->isEnabled());
    EXPECT_TRUE(Action(WindowToolbar)->isChecked());
    EXPECT_FALSE(Action(WindowPlacementBar)->isChecked());
    // No snapshot has been taken yet, so the entry carries the default name and cannot be chosen.
    EXPECT_EQ(Action(ArrangeCustom1)->text(), "&1 Custom\tF9");
    EXPECT_FALSE(Action(ArrangeCustom1)->isEnabled());

    // The view is asked first.
    auto* view = static_cast<VNoteView*>(frame->ActiveView());
    int ran = 0;
    // The update handler sets a check mark and says nothing about enabling. The action is expected
    // to be enabled all the same, because having a handler is enough.
    view->Map().On(
        EditJoin, [&] { ++ran; }, [](VCmdUI& ui) { ui.SetCheck(); });
    // The action keeps its old state until this update. Triggering it while still disabled would
    // do nothing, and the count would stay at 0.
    frame->UpdateCommandUi();
    EXPECT_TRUE(Action(EditJoin)->isEnabled());
    Action(EditJoin)->trigger();
    EXPECT_EQ(ran, 1);

    nextKind = VViewKind::None;
    app->NewDocument(*app->TemplateFor(VMenuKind::Environment));
    // The workspace is still open, yet the short menu returns: the active document decides, not
    // the set of open ones.
    EXPECT_EQ(titles(), QStringList({"&File", "&Window", "&Help"}));
    EXPECT_EQ(Action(FileNew)->text(), "&New\tCtrl+N");
}

// A single workspace window has no number. From two windows on, each title starts with its number
// in angle brackets, and closing back to one removes it. The star for a modified document follows
// the document's name, before the colon, as in "<1> WSP1*:Top".
TEST_F(MainFrame, ChildTitlesNumberTheWindowsOfADocument) {
    VDocument* workspace = NewWorkspace({VViewKind::Top});
    EXPECT_EQ(Titles(workspace), std::vector<QString>({"WSP1:Top"}));
    nextKind = VViewKind::Front;
    VChildFrame* second = frame->OpenWindow(*workspace);
    EXPECT_EQ(Titles(workspace), std::vector<QString>({"<1> WSP1:Top", "<2> WSP1:Front"}));
    workspace->SetModifiedFlag();
    frame->UpdateCommandUi();
    EXPECT_EQ(Titles(workspace), std::vector<QString>({"<1> WSP1*:Top", "<2> WSP1*:Front"}));
    second->close();
    // Carries out pending deferred deletions now, so that the window is really gone before the
    // titles are read. The pointer to the closed window is not used again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Titles(workspace), std::vector<QString>({"WSP1*:Top"}));

    VDocument* environment = app->NewDocument(*app->TemplateFor(VMenuKind::Environment));
    frame->OpenWindow(*environment);
    // Environment windows have no view name, so the number stands after the colon instead.
    EXPECT_EQ(Titles(environment), std::vector<QString>({"ENV1:1", "ENV1:2"}));
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(MainFrame, ClosingTheLastWindowOfAModifiedDocumentAsksToSaveIt) {
    VDocument* workspace = NewWorkspace({VViewKind::Top, VViewKind::Right});
    workspace->SetModifiedFlag();
    // The list is copied before anything closes, so the first window can still be reached when the
    // second one is gone.
    std::vector<VChildFrame*> windows = frame->WindowsOf(*workspace);
    windows[1]->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shell.messages.empty()); // another window still shows it

    // The answer has to be queued before the close, because the question is asked and answered
    // inside that call.
    shell.QueueAnswer(VMessageAnswer::Cancel);
    windows[0]->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Save Changes to WSP1?");
    // Cancel keeps the window open, which is also what makes it valid to close the same pointer
    // again below.
    ASSERT_EQ(frame->WindowsOf(*workspace).size(), 1u);

    shell.QueueAnswer(VMessageAnswer::No);
    windows[0]->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Answering No closes the window without saving, and with its last window the document leaves
    // the list.
    EXPECT_TRUE(app->Documents().Documents().empty());
    EXPECT_EQ(frame->menuBar()->actions().size(), 3); // back to the menu without documents
}

// One window of each state is prepared: normal, minimized and maximized, plus a normal one that
// belongs to an environment. Hiding the toolbar makes the client area higher, and of these four
// just the normal workspace window may be rescaled.
TEST_F(MainFrame, BarTogglesRescaleNormalWorkspaceWindowsOnly) {
    VDocument* workspace = NewWorkspace({VViewKind::Top, VViewKind::Front, VViewKind::Right});
    std::vector<VChildFrame*> w = frame->WindowsOf(*workspace);
    // The four numbers are left, top, right and bottom, so this window is 300 wide and 200 high.
    w[0]->MoveWindow({100, 120, 400, 320});
    w[1]->MoveWindow({10, 10, 200, 200});
    VChildFrame* settings =
        frame->OpenWindow(*app->NewDocument(*app->TemplateFor(VMenuKind::Environment)));
    settings->MoveWindow({50, 60, 250, 260});
    w[1]->ShowMinimized();
    w[2]->showMaximized();
    QApplication::processEvents();

    // Both sizes are taken around the command, because the expected rectangle is worked out from
    // the change between them.
    const VSize before = frame->ClientSize();
    frame->Execute(WindowToolbar); // F3 hides the toolbar
    const VSize after = frame->ClientSize();
    EXPECT_GT(after.height, before.height);
    EXPECT_EQ(after.width, before.width);
    EXPECT_FALSE(frame->ToolBar()->isVisibleTo(frame));
    EXPECT_FALSE(Action(WindowToolbar)->isChecked());
    EXPECT_EQ(w[0]->GetNormalRect(), RescaleRect({100, 120, 400, 320}, before, after));
    // A QRect built from two points includes its bottom right corner, while the right and bottom
    // of a VRect lie just outside. Hence the 1 taken off: a window from 100 to 400 ends at pixel
    // 399.
    EXPECT_EQ(w[0]->geometry(),
              QRect(QPoint(w[0]->GetNormalRect().left, w[0]->GetNormalRect().top),
                    QPoint(w[0]->GetNormalRect().right - 1, w[0]->GetNormalRect().bottom - 1)));
    EXPECT_EQ(w[1]->GetNormalRect(), (VRect{10, 10, 200, 200}));
    EXPECT_TRUE(w[2]->isMaximized());
    EXPECT_EQ(settings->GetNormalRect(), (VRect{50, 60, 250, 260}));

    frame->Execute(WindowPlacementBar); // F2 shows the placement bar: the client area narrows
    EXPECT_LT(frame->ClientSize().width, after.width);
    EXPECT_TRUE(Action(WindowPlacementBar)->isChecked());
    frame->Execute(WindowStatusBar);
    EXPECT_FALSE(Action(WindowStatusBar)->isChecked());
}

TEST_F(MainFrame, QuadViewAndSnapshotsPlaceTheActiveWorkspacesWindows) {
    VDocument* workspace =
        NewWorkspace({VViewKind::Top, VViewKind::Front, VViewKind::Right, VViewKind::Camera});
    // Cleared here so that the check for a modified document further down proves the arrangement
    // itself set the flag.
    workspace->SetModifiedFlag(false);
    frame->Execute(ArrangeQuad);
    const VSize client = frame->ClientSize();
    for (VChildFrame* window : frame->WindowsOf(*workspace)) {
        // The quarter depends on the window's view kind, not on its place in the list.
        const VRect expected = QuadRect(window->GetViewKind(), client);
        EXPECT_EQ(window->geometry(),
                  QRect(expected.left, expected.top, expected.Width(), expected.Height()));
    }
    EXPECT_EQ(shell.statusTexts.back(), "Arranging workspace windows into a quad-view");
    EXPECT_TRUE(workspace->IsModified());

    // Snapshot 1 through its dialog, then a changed layout is put back.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>();
        EXPECT_EQ(edit->text(), "Custom");
        edit->setText("Four");
        dialog->accept();
    });
    frame->Execute(ArrangeSnapshot1);
    EXPECT_EQ(app->Stores()[0].name, "Four");
    EXPECT_EQ(app->Stores()[0].counts[3], 1);
    EXPECT_EQ(Action(ArrangeCustom1)->text(), "&1 Four\tF9");
    EXPECT_TRUE(Action(ArrangeCustom1)->isEnabled());
    VChildFrame* top = frame->WindowsOf(*workspace)[0];
    const QRect quad = top->geometry();
    // Moves the window well away from its quarter, so that its return can only come from the
    // stored snapshot.
    top->MoveWindow({5, 5, 50, 50});
    frame->Execute(ArrangeCustom1);
    EXPECT_EQ(shell.statusTexts.back(), "Arranging workspace windows into Four configuration");
    // The stored layout may come back with a pixel of difference at either edge, so the left side
    // may be off by 1 and the width by 2.
    EXPECT_NEAR(top->geometry().left(), quad.left(), 1);
    EXPECT_NEAR(top->geometry().width(), quad.width(), 2);

    frame->Execute(ArrangeMinimize);
    for (VChildFrame* window : frame->WindowsOf(*workspace))
        EXPECT_TRUE(window->isMinimized());
    frame->Execute(ArrangeRestore);
    for (VChildFrame* window : frame->WindowsOf(*workspace))
        EXPECT_FALSE(window->isMinimized());
}

namespace {
// A workspace with three roots for the placement bar.
class VRootsDoc : public VNoteDoc, public VPlacementSource {
public:
    std::vector<Entry> PlacementEntries() const override {
        // The entries are out of alphabetical order and only Cam1 is marked as selected, which
        // lets the test tell sorting and selection apart from the order given here.
        return {{"frm2", &roots[0], false}, {"Cam1", &roots[1], true}, {"Lht1", &roots[2], false}};
    }
    bool PlacementListEnabled() const override { return level == 0; }
    void PlacementSelectionChanged(const std::vector<std::pair<const void*, bool>>& s) override {
        last = s;
    }
    std::optional<Values> PlacementValues() const override {
        // Two different triples: the bar shows the first at the start and the second while the
        // relative box is checked.
        return Values{{1.5, -2, 3}, {0, 0.25, 0}};
    }
    // Just the addresses matter, as distinct keys for the three entries. The values are not read.
    int roots[3] = {};
    int level = 0;
    std::vector<std::pair<const void*, bool>> last;
};
} // namespace

TEST_F(MainFrame, PlacementBarListsTheActiveWorkspacesRoots) {
    // The factory must be replaced before the document is created. The cast below depends on it.
    app->TemplateFor(VMenuKind::Workspace)->type->createDocument = [] {
        return std::make_unique<VRootsDoc>();
    };
    auto* workspace = static_cast<VRootsDoc*>(NewWorkspace({VViewKind::Top}));
    EXPECT_EQ(frame->GetActiveWorkspace(), workspace);
    VPlacementBar* bar = frame->PlacementBar();
    QListWidget* list = bar->ObjectsList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Cam1"); // sorted
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_TRUE(list->isEnabled());

    list->item(1)->setSelected(true); // Lht1 as well
    // A change of selection reports the whole list with a flag for each entry, not just the entry
    // that changed.
    ASSERT_EQ(workspace->last.size(), 3u);
    int selected = 0;
    for (auto [key, on] : workspace->last)
        selected += on;
    EXPECT_EQ(selected, 2);

    bar->RelativeBox()->click();
    EXPECT_EQ(bar->Field(1)->text(), "0.250000");
    bar->RelativeBox()->click();
    EXPECT_EQ(bar->Field(0)->text(), "1.500000");
    EXPECT_EQ(bar->Field(1)->text(), "-2.000000");

    // The document does not announce this change, so the bar has to be refreshed by hand before it
    // asks again whether the list is enabled.
    workspace->level = 2;
    frame->RefreshPlacementBar();
    EXPECT_FALSE(list->isEnabled());
    frame->SetActiveWorkspace(nullptr);
    EXPECT_EQ(list->count(), 0);
}

TEST_F(MainFrame, PromptsShowInTheFirstPaneAndTheMessageComesBack) {
    frame->SetMessageText("New view added");
    QStatusTipEvent prompt(Action(FileOpen)->statusTip());
    QApplication::sendEvent(frame, &prompt);
    EXPECT_EQ(frame->MessageText(), "Open an existing document");
    // Braces are needed: with round brackets this line would declare a function. The empty tip is
    // what Qt sends when the pointer leaves an item, and it uncovers the earlier message.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(frame, &none);
    EXPECT_EQ(frame->MessageText(), "New view added");
}

TEST_F(MainFrame, HelpShowsPagesAndTheHelpCursorExplainsACommand) {
    frame->Execute(HelpContents);
    ASSERT_NE(frame->HelpViewer(), nullptr);
    EXPECT_EQ(frame->HelpViewer()->CurrentTopic(), "index.html");
    NewWorkspace({VViewKind::Top});
    // The topic comes from what is active, so the workspace opened just before leads to its own
    // page.
    frame->Execute(HelpContext);
    EXPECT_EQ(frame->HelpViewer()->CurrentTopic(), "workspace.html");

    // The help cursor serves for one command. The next one shows its help and ends the mode, and
    // the document count proves that it did not run.
    frame->Execute(HelpContextCursor);
    EXPECT_TRUE(frame->IsInHelpMode());
    frame->Execute(FileClose); // shows its help instead of closing
    EXPECT_FALSE(frame->IsInHelpMode());
    EXPECT_EQ(frame->HelpViewer()->CurrentTopic(), "file.html#close");
    EXPECT_EQ(app->Documents().Documents().size(), 1u);
    // A dialog's Help... button shows its topic in the main frame's help window.
    VCustomArrangementDialog dialog(shell, frame, "Custom");
    // The dialog is never shown. Clicking a button in code works on a hidden widget too.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Help...") button->click();
    EXPECT_EQ(frame->HelpViewer()->CurrentTopic(), "arrange.html#snapshot");
    // Goes through the whole command table, so a new command whose topic has no page fails here
    // and is named in the output.
    for (const VCommandInfo& info : AllCommands())
        EXPECT_TRUE(VHelpViewer::HasTopic(std::string(info.helpTopic))) << info.helpTopic;
}
