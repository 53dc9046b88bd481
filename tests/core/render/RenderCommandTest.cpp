// The Render command: camera views only, its two questions, status texts and Auto Display.
#include "render/RenderCommand.h"
#include "tests/core/render/RenderRig.h"

#include <gtest/gtest.h>

namespace {

using rendertest::RenderRig;

struct CommandRig : RenderRig {
    CommandRig() : RenderRig(8, 6) {}
    VRenderCommandContext Context() { return {{app, shell, random, noise}, nullptr, {}}; }
    VViewTran& CameraView() { return workspace.Views().front()->viewTran; }
};

TEST(RenderCommand, DoesNothingOutsideCameraViews) {
    CommandRig rig;
    VViewTran top;
    top.SetKind(VViewTran::kTop);
    VRenderCommandContext context = rig.Context();
    EXPECT_FALSE(RenderCommand(top, rig.workspace, context));
    EXPECT_TRUE(rig.shell.messages.empty());
    EXPECT_TRUE(rig.shell.statusTexts.empty());
}

TEST(RenderCommand, CancelAtEitherQuestionRendersNothing) {
    CommandRig rig;
    VRenderCommandContext context = rig.Context();
    rig.shell.QueueAnswer(VMessageAnswer::Cancel);
    EXPECT_FALSE(RenderCommand(rig.CameraView(), rig.workspace, context));
    ASSERT_EQ(rig.shell.messages.size(), 1u);
    EXPECT_EQ(rig.shell.messages[0].text, "Ok To Proceed With Rendering?");
    EXPECT_EQ(rig.shell.messages[0].buttons, VMessageButtons::OkCancel);

    // Without lights the second question warns; Cancel there too.
    for (auto it = rig.workspace.Roots().begin(); it != rig.workspace.Roots().end();) {
        if ((*it)->IsKindOf(VLight::classInfo)) {
            VDrawable* light = *it;
            it = rig.workspace.Roots().RemoveMember(it);
            delete light;
        } else {
            ++it;
        }
    }
    rig.shell.messages.clear();
    rig.shell.QueueAnswer(VMessageAnswer::Ok);
    rig.shell.QueueAnswer(VMessageAnswer::Cancel);
    EXPECT_FALSE(RenderCommand(rig.CameraView(), rig.workspace, context));
    ASSERT_EQ(rig.shell.messages.size(), 2u);
    EXPECT_EQ(rig.shell.messages[1].text,
              "Warning: There are no lights in this workspace.  Ok To Proceed With Rendering?");
    EXPECT_TRUE(rig.shell.statusTexts.empty());
    EXPECT_FALSE(FileExists(rig.app.GetKindDirectory(VFileKind::Image) + "ROOM.JPG"));
}

TEST(RenderCommand, RendersOpensThePictureAndEndsReady) {
    CommandRig rig;
    rig.settings.autoDisplayRender = 1;
    rig.SaveSettings();
    rig.workspace.SetTitle("ROOM.WSP*");
    VRenderCommandContext context = rig.Context();
    auto progress = std::make_shared<rendertest::RecordingObserver>();
    context.makeProgress = [&] { return progress; };
    auto result = RenderCommand(rig.CameraView(), rig.workspace, context);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->pictureWritten);
    EXPECT_TRUE(progress->cleared);
    EXPECT_EQ(rig.shell.statusTexts, (std::vector<std::string>{"Rendering...", "Ready"}));
    EXPECT_EQ(rig.shell.waitDepth, 0);
    EXPECT_GE(rig.shell.waitCursorShown, 1);
    std::string picture = rig.app.GetKindDirectory(VFileKind::Image) + "ROOM.JPG";
    EXPECT_EQ(rig.shell.openedDocuments, std::vector<std::string>{picture});
    EXPECT_EQ(progress->refreshes.back().first.phaseText, "Finished");

    rig.settings.autoDisplayRender = 0;
    rig.SaveSettings();
    rig.shell.openedDocuments.clear();
    EXPECT_TRUE(RenderCommand(rig.CameraView(), rig.workspace, context));
    EXPECT_TRUE(rig.shell.openedDocuments.empty());
}

} // namespace
