// Undo and Redo in a workspace window: the Edit menu's texts and greying, the keys, the "*"
// of the title, and the saved files of the demo byte for byte after a move is undone.
#include "WorkspaceAppFixture.h"
#include "app/PlacementBar.h"
#include "framework/CommandId.h"
#include "framework/FileServices.h"
#include "framework/qt/ActionSet.h"
#include "framework/qt/ChildFrame.h"
#include "model/Drawable.h"
#include "model/WorkspaceDoc.h"
#include "view/WorkspaceView.h"
#include "view/qt/WorkspaceViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

/// The application with the demo workspace open and its Top window active.
class EditMenuWidget : public VWorkspaceAppFixture {
protected:
    void SetUp() override {
        VWorkspaceAppFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const char* kind : {"WORKSPCE", "FORM", "RENDER", "ENVIRONM", "MATERIAL"})
            fs::copy(fs::path(VELTRAX_BINARY_DIR) / kind, dir.path / kind,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        doc = dynamic_cast<CVeltraxDoc*>(app->OpenDocumentFile(dir.File("WORKSPCE/DEMO.WSP")));
        ASSERT_NE(doc, nullptr);
        QApplication::processEvents();
        for (VChildFrame* window : frame->WindowsOf(*doc)) {
            auto* view = dynamic_cast<VWorkspaceViewWidget*>(window->View());
            if (view && view->View().Tran().GetKind() == VViewTran::kTop) {
                topFrame = window;
                top = view;
            }
        }
        ASSERT_NE(top, nullptr);
        frame->MdiArea()->setActiveSubWindow(topFrame);
        frame->activateWindow();
        QApplication::processEvents();
    }
    /// The demo's files as they are on disk (without the backups saving keeps).
    std::map<std::string, Bytes> DemoFiles() const {
        std::map<std::string, Bytes> files;
        for (const char* kind : {"WORKSPCE", "FORM"})
            for (const auto& entry : fs::directory_iterator(dir.path / kind))
                if (const std::string name = entry.path().filename().string();
                    name.rfind("DEMO", 0) == 0 && entry.path().extension() != ".BAK")
                    files[name] = ReadFileBytes(entry.path().string());
        return files;
    }
    QAction* Action(VCommandId id) const {
        frame->Actions().Update();
        return frame->Actions().Action(id);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(top->viewport(), key, modifiers);
        QApplication::processEvents();
    }
    void Drag(QPoint from, QPoint to) {
        QWidget* target = top->viewport();
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                        Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    /// The "*" of the window title, as the frame shows it after a command.
    bool TitleMarked() const {
        frame->UpdateCommandUi();
        return topFrame->windowTitle().contains('*');
    }
    /// The lines selected in the placement bar's list of the workspace's objects.
    int SelectedLines() const {
        return int(frame->PlacementBar()->ObjectsList()->selectedItems().size());
    }
    std::vector<CVector> RootPositions() const {
        std::vector<CVector> positions;
        for (VDrawable* root : doc->Roots())
            positions.push_back(root->GetPosition());
        return positions;
    }

    CVeltraxDoc* doc = nullptr;
    VChildFrame* topFrame = nullptr;
    VWorkspaceViewWidget* top = nullptr;
};

} // namespace

// Select all, Move mode, a drag, save; Undo (Alt+Backspace) and a save give the demo's files
// back byte for byte; Redo (Ctrl+Y) and Undo again move the "*" with the saved state.
TEST_F(EditMenuWidget, UndoOfAMoveFromTheKeysSavesTheOriginalFiles) {
    // The bundled demo has no window placements; the first save writes those of
    // the windows opened here (and the form files as they were).
    const std::map<std::string, Bytes> pristine = DemoFiles();
    ASSERT_TRUE(app->Documents().SaveDocument(*doc, shell));
    const std::map<std::string, Bytes> original = DemoFiles();
    for (const auto& [name, bytes] : pristine)
        if (name != "DEMO.WSP") {
            EXPECT_TRUE(original.at(name) == bytes) << name;
        }
    const std::vector<CVector> start = RootPositions();
    EXPECT_FALSE(Action(VCommandId::EditUndo)->isEnabled());
    EXPECT_TRUE(Action(VCommandId::EditUndo)->text().startsWith("&Undo\t"));
    EXPECT_FALSE(Action(VCommandId::EditRedo)->isEnabled());

    Key(Qt::Key_A, Qt::ControlModifier); // Select All
    EXPECT_EQ(doc->Roots().GetSelectedCount(), int(doc->Roots().GetCount()));
    EXPECT_EQ(SelectedLines(), int(doc->Roots().GetCount()));
    Key(Qt::Key_M, Qt::ControlModifier); // Move mode
    EXPECT_EQ(doc->EditState().editMode, 4);
    EXPECT_TRUE(Action(VCommandId::ModeMove)->isChecked());
    const QPoint centre = top->viewport()->rect().center();
    Drag(centre, centre + QPoint(40, 30));
    Key(Qt::Key_Space, Qt::ControlModifier); // Select mode commits the move
    EXPECT_EQ(doc->EditState().editMode, 1);
    EXPECT_NE(RootPositions(), start);
    const std::vector<CVector> moved = RootPositions();
    EXPECT_TRUE(TitleMarked());
    EXPECT_TRUE(Action(VCommandId::EditUndo)->isEnabled());
    EXPECT_TRUE(Action(VCommandId::EditUndo)->text().startsWith("&Undo Move\t"));
    EXPECT_EQ(Action(VCommandId::EditUndo)->statusTip(), "Undo the last change");
    EXPECT_FALSE(Action(VCommandId::EditRedo)->isEnabled());

    ASSERT_TRUE(app->Documents().SaveDocument(*doc, shell));
    QApplication::processEvents();
    EXPECT_FALSE(TitleMarked());
    EXPECT_NE(DemoFiles(), original);

    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(RootPositions(), start);
    EXPECT_EQ(shell.statusTexts.back(), "Undo Move");
    EXPECT_TRUE(TitleMarked()) << "the saved state is the moved one";
    EXPECT_FALSE(Action(VCommandId::EditUndo)->isEnabled());
    EXPECT_TRUE(Action(VCommandId::EditRedo)->text().startsWith("&Redo Move\t"));
    EXPECT_EQ(doc->Roots().GetSelectedCount(), 0) << "the selection before the step";
    EXPECT_EQ(SelectedLines(), 0);
    ASSERT_TRUE(app->Documents().SaveDocument(*doc, shell));
    const std::map<std::string, Bytes> saved = DemoFiles();
    for (const auto& [name, bytes] : original)
        EXPECT_TRUE(saved.at(name) == bytes) << name << " differs from the original";

    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(RootPositions(), moved);
    EXPECT_EQ(shell.statusTexts.back(), "Redo Move");
    EXPECT_EQ(doc->Roots().GetSelectedCount(), int(doc->Roots().GetCount()));
    EXPECT_EQ(SelectedLines(), int(doc->Roots().GetCount()));
    EXPECT_TRUE(TitleMarked());
    EXPECT_FALSE(Action(VCommandId::EditRedo)->isEnabled());
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_FALSE(TitleMarked()) << "back at the state saved last";
}
