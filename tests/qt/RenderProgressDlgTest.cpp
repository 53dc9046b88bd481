// The progress dialog through a render: its fields, the busy flag, Escape and closing held back.
#include "render/qt/RenderProgressDlg.h"

#include "render/qt/RenderHost.h"
#include "tests/core/render/RenderRig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

namespace {
using rendertest::RenderRig;
using Texts = VRenderProgressTexts;

// Renders a camera view through RenderCommand with the Qt host, then inspects the progress dialog
// that stays open after the job. The rig is declared before the host because the host is built
// from the rig's members, and members are constructed in declaration order. Run fills the job
// result, and LastDialog then gives the dialog of that render. The tests hold dialogs in QPointer,
// which turns null on deletion, so a closed dialog can be told from a living one.
struct Rendering {
    explicit Rendering(int w = 32, int h = 24) : rig(w, h) {}
    RenderRig rig;
    VQtRenderHost host{nullptr, rig.shell, rig.app, rig.random, rig.noise};
    bool Run(VRenderJobResult& result) {
        return RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host,
                             &result);
    }
};
} // namespace

TEST(RenderProgressDlg, ShowsEveryFieldThroughARenderAndStaysOpenAfterwards) {
    Rendering r;
    VRenderJobResult result;
    ASSERT_TRUE(r.Run(result));
    QPointer<CRenderProgressDlg> dialog = r.host.LastDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Rendering...");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_EQ(dialog->FieldText(Texts::kPhase), "Finished");
    EXPECT_EQ(dialog->FieldText(Texts::kBottomLine), "Close Window When Ready");
    EXPECT_EQ(dialog->FieldText(Texts::kComplete), "1/1");
    // One primary ray for each pixel: 32 x 24 = 768.
    EXPECT_EQ(dialog->FieldText(Texts::kPrimaryRays), "768");
    EXPECT_EQ(dialog->FieldText(Texts::kShadowRays).toStdString(),
              std::to_string(result.statistics.shadowRays));
    EXPECT_EQ(dialog->FieldText(Texts::kOctreeSize).toStdString(),
              std::to_string(result.statistics.octreeSize));
    // The elapsed time differs from run to run, so only the length of its eight-character form, as
    // in 00:00:00, is checked.
    EXPECT_EQ(dialog->FieldText(Texts::kElapsedTime).size(), 8);
    EXPECT_EQ(dialog->FieldText(Texts::kRemainingTime), "00:00:00");
    EXPECT_EQ(dialog->FieldText(Texts::kStartTime).toStdString(),
              FormatTimeOfDay(dialog->Texts().StartTime()));
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    for (const VProgressField& field : Texts::Fields())
        EXPECT_TRUE(labels.contains(field.label)) << field.label;

    // Not busy any more: closing destroys the dialog.
    dialog->close();
    // The deletion is only posted when the dialog closes, so it is delivered by hand here; without
    // this the pointer would still be set at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

TEST(RenderProgressDlg, AnOctreeCutByItsMemoryLimitIsSaidBelowTheBottomLine) {
    Rendering r;
    VRenderJobResult result;
    ASSERT_TRUE(r.Run(result));
    QPointer<CRenderProgressDlg> plain = r.host.LastDialog();
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->NoticeText().isEmpty());
    const int plainHeight = plain->height();
    // The first render ran without this limit and gives the baseline height and an empty notice;
    // 1024 is low enough for the same scene to reach it.
    r.host.SetOctreeMemoryLimit(1024);
    ASSERT_TRUE(r.Run(result));
    EXPECT_TRUE(result.octreeMemoryLimitReached);
    QPointer<CRenderProgressDlg> cut = r.host.LastDialog();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->NoticeText().toStdString(), OctreeMemoryNotice(1024));
    EXPECT_GT(cut->height(), plainHeight);
    EXPECT_EQ(cut->FieldText(Texts::kBottomLine), "Close Window When Ready");
    // Neither dialog was closed, and both outlast their renders, so the test deletes them itself.
    delete plain;
    delete cut;
}

TEST(RenderProgressDlg, ClosingIsIgnoredWhileBusy) {
    QPointer<CRenderProgressDlg> dialog = new CRenderProgressDlg;
    dialog->show();
    dialog->SetBusy(true);
    dialog->close();
    dialog->reject();
    // Delivers any deletion that close or reject might have posted, so the dialog is shown to have
    // survived both and not merely to be waiting for its end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    dialog->SetBusy(false);
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

TEST(RenderProgressDlg, EscapeCancelsAndNoWindowClosesWhileTheJobRuns) {
    Rendering r(40, 30);
    // With automatic display on, the render is opened as a document when it ends, which the
    // openedDocuments check below counts.
    r.rig.settings.autoDisplayRender = 1;
    r.rig.SaveSettings();
    QWidget other;
    other.show();
    // Pressed and asked before the job's first report, handled at that report.
    QCoreApplication::postEvent(&other,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // Posted events belong to Qt, hence the heap allocation. They wait in the queue until the
    // running job lets Qt process events.
    QCoreApplication::postEvent(&other, new QCloseEvent);
    VRenderJobResult result;
    ASSERT_TRUE(r.Run(result));
    EXPECT_TRUE(result.cancelled);
    // The render has 30 rows, but the Escape is handled at the first report, so tracing stops
    // after one.
    EXPECT_EQ(result.rowsTraced, 1) << "the first row finishes, then the cancel is seen";
    EXPECT_TRUE(other.isVisible()) << "the close waited for the job and was dropped";
    EXPECT_EQ(r.host.LastDialog()->FieldText(Texts::kPhase), "Finished");
    EXPECT_EQ(r.rig.shell.openedDocuments.size(), 1u) << "a cancelled render is still shown";
    EXPECT_FALSE(r.host.IsRendering());
    // After the job, closing works again.
    other.close();
    EXPECT_FALSE(other.isVisible());
}
