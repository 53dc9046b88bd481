// The Render command as a workspace view offers it: enabled in camera views that can render.
#include "render/RenderCommand.h"

#include "model/Camera.h"
#include "model/Light.h"
#include "tests/core/view/FakeViewHost.h"

#include <gtest/gtest.h>

namespace {

/// Records the render it is asked for instead of tracing it.
struct CountingHost : VRenderCommandHost {
    VRenderObserver& CreateProgressWindow() override { return window; }
    VRenderJobResult RunRender(CVeltraxDoc&, const VCamera& camera, VRenderObserver&) override {
        cameras.push_back(&camera);
        return {};
    }
    VRenderObserver window;
    // Keeps addresses and not copies, so the test can tell that the view passed on the very camera
    // it shows.
    std::vector<const VCamera*> cameras;
};

// The view must claim the command even when it leaves it disabled, so the two answers are checked
// separately.
bool Enabled(CVeltraxView& view) {
    VCmdUI ui(VCommandId::ViewRender);
    EXPECT_TRUE(view.OnUpdateCommand(ui));
    return ui.IsEnabled();
}

} // namespace

TEST(RenderFromView, OnlyCameraViewsThatCanRenderOfferTheCommand) {
    viewtest::WorkspaceFixture w;
    auto* camera = new VCamera;
    camera->SetName("Cam1");
    w.doc->AddRoot(camera);
    w.doc->AddRoot(new VLight);
    CountingHost renderer;
    for (int kind : {VViewTran::kTop, VViewTran::kFront, VViewTran::kRight}) {
        CVeltraxView& view = w.AddView(kind);
        // With a host set, only the kind of view can be what disables the command.
        w.HostOf(view).renderHost = &renderer;
        EXPECT_FALSE(Enabled(view)) << kind;
        view.OnRender();
    }
    EXPECT_TRUE(w.shell.messages.empty()) << "other views do nothing";

    CVeltraxView& cameraView = w.AddView(VViewTran::kCamera);
    cameraView.Tran().SetCamera(camera);
    // The camera is set but the host is not, which isolates the second condition.
    EXPECT_FALSE(Enabled(cameraView)) << "a window that cannot render";
    w.HostOf(cameraView).renderHost = &renderer;
    EXPECT_TRUE(Enabled(cameraView));
    EXPECT_TRUE(cameraView.OnCommand(VCommandId::ViewRender));
    ASSERT_EQ(w.shell.messages.size(), 1u);
    EXPECT_EQ(w.shell.messages[0].text, "Ok To Proceed With Rendering?");
    // The host is shared with the three other views, so one entry also proves that their OnRender
    // calls never reached it.
    EXPECT_EQ(renderer.cameras, std::vector<const VCamera*>{camera})
        << "the view's current camera is rendered";
}
