// The Render command: its questions, status texts, wait cursor, progress window and picture.
#include "render/RenderCommand.h"

#include "framework/FileServices.h"
#include "framework/HoldingShell.h"
#include "render/RenderProgressTexts.h"
#include "render/image/JpegFile.h"
#include "tests/core/render/RenderRig.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

using rendertest::RenderRig;

/// A progress window that keeps the dialog's texts and can ask to cancel after a row.
struct TextWindow : VRenderObserver {
    // Each call feeds the dialog texts, but phases grows only on a full refresh whose phase
    // differs from the last one kept. Repeated refreshes within a phase thus leave one entry, and
    // tests can compare the list with the exact order of phases.
    void Refresh(const VRenderProgress& p, bool sizeOnly) override {
        EXPECT_TRUE(busy) << "the job reports only while the window is busy";
        texts.Refresh(p, sizeOnly, VRenderProgressTexts::Clock::now());
        if (!sizeOnly && (phases.empty() || phases.back() != p.phaseText))
            phases.push_back(p.phaseText);
        // Other phases leave rows alone, so it keeps the last traced row count after the trace.
        // With cancelAfterRows set, the request therefore stays raised through the phases that
        // follow.
        if (p.phaseText == "Rendering (3/5)") rows = int(p.statistics.currentStep);
        // emplace keeps the value already stored for a phase, so later refreshes with a shrinking
        // remaining time do not replace the first.
        if (!sizeOnly) remainingByPhase.emplace(p.phaseText, p.remainingSeconds);
    }
    bool IsCancelRequested() override {
        // A cancelAfterRows of 0 switches the row trigger off; without that test, rows >= 0 would
        // ask to cancel at once.
        return pendingEscape || (cancelAfterRows > 0 && rows >= cancelAfterRows);
    }
    // Forgets only the key press. A request that comes from the row count is worked out anew on
    // each query and cannot be cleared here.
    void ClearCancelRequest() override { pendingEscape = false; }
    void SetBusy(bool flag) override { busy = flag; }

    VRenderProgressTexts texts{VRenderProgressTexts::Clock::now()};
    std::vector<std::string> phases;
    std::map<std::string, double> remainingByPhase; // at the phase's first full refresh
    int rows = 0;
    int cancelAfterRows = 0;
    bool pendingEscape = false;
    bool busy = false;
};

/// Runs the job where it is asked for, with the rig's services.
struct Host : VRenderCommandHost {
    explicit Host(RenderRig& rig) : rig(rig) {}
    // The exact comparison makes this host fit only a command that starts with an empty status
    // list and shows no forecast. Tests that run a command twice on one rig must clear statusTexts
    // in between.
    VRenderObserver& CreateProgressWindow() override {
        ++windowsCreated;
        EXPECT_EQ(rig.shell.statusTexts, std::vector<std::string>{"Rendering..."});
        EXPECT_EQ(rig.shell.waitDepth, 1) << "the wait cursor shows before the window opens";
        return window;
    }
    // Builds the job and runs all of it within this call, so the job is gone on return and only
    // the result and the window's records remain for the test.
    VRenderJobResult RunRender(CVeltraxDoc& workspace, const VCamera& camera,
                               VRenderObserver& w) override {
        EXPECT_EQ(&w, &window);
        EXPECT_TRUE(window.busy);
        VRenderJob job(workspace, camera, {rig.app, rig.shell, rig.random, rig.noise});
        return job.Run(&w);
    }
    RenderRig& rig;
    // Owned by the host, not by the command, so its texts and phases can still be read after the
    // render. They pile up if one host renders more than once.
    TextWindow window;
    int windowsCreated = 0;
};

std::vector<std::string> Texts(const VRecordingShell& shell) {
    std::vector<std::string> texts;
    for (const auto& m : shell.messages)
        texts.push_back(m.text);
    return texts;
}

} // namespace

TEST(RenderCommand, OnlyCameraViewsRender) {
    RenderRig rig(4, 3);
    Host host(rig);
    // The checks after the loop cover all four kinds together: one message or status text from any
    // of them would still be in the shell.
    for (VViewKind kind : {VViewKind::None, VViewKind::Top, VViewKind::Front, VViewKind::Right}) {
        EXPECT_FALSE(CanRender(kind));
        EXPECT_FALSE(RenderCommand(kind, rig.workspace, *rig.camera, rig.shell, host));
    }
    EXPECT_TRUE(CanRender(VViewKind::Camera));
    EXPECT_TRUE(rig.shell.messages.empty());
    EXPECT_TRUE(rig.shell.statusTexts.empty());
    EXPECT_EQ(host.windowsCreated, 0);
}

TEST(RenderCommand, CancelToEitherQuestionShowsNoWindow) {
    RenderRig rig(4, 3);
    Host host(rig);
    rig.shell.QueueAnswer(VMessageAnswer::Cancel);
    EXPECT_FALSE(RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host));
    ASSERT_EQ(rig.shell.messages.size(), 1u);
    EXPECT_EQ(rig.shell.messages[0].text, "Ok To Proceed With Rendering?");
    EXPECT_EQ(rig.shell.messages[0].buttons, VMessageButtons::OkCancel);

    // Without a light the second question warns, with two spaces after its first sentence.
    for (VDrawable* root : rig.workspace.Roots())
        if (root->GetName() == "Lht1") {
            // Removing the root changes the list being iterated, so the loop must be left right
            // after this block. The root is taken out of the list before it is destroyed, so the
            // list does not hold a destroyed element.
            rig.workspace.Roots().Remove(root);
            rig.workspace.DestroyElement(root); // the journal may keep it for undo
            break;
        }
    rig.shell.messages.clear();
    rig.shell.QueueAnswer(VMessageAnswer::Ok);
    rig.shell.QueueAnswer(VMessageAnswer::Cancel);
    EXPECT_FALSE(RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host));
    EXPECT_EQ(Texts(rig.shell),
              (std::vector<std::string>{"Ok To Proceed With Rendering?",
                                        "Warning: There are no lights in this workspace.  Ok To "
                                        "Proceed With Rendering?"}));
    EXPECT_EQ(rig.shell.messages[1].buttons, VMessageButtons::OkCancel);
    EXPECT_EQ(host.windowsCreated, 0);
    EXPECT_TRUE(rig.shell.statusTexts.empty());

    // OK to both renders the unlit scene.
    rig.shell.messages.clear();
    // No answer is queued, so both questions are settled by the shell's default, which must count
    // as OK for this run to reach the window.
    EXPECT_TRUE(RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host));
    EXPECT_EQ(rig.shell.messages.size(), 2u);
    EXPECT_EQ(host.windowsCreated, 1);
}

TEST(RenderCommand, ARenderShowsItsProgressThenOpensThePicture) {
    RenderRig rig(32, 24);
    rig.settings.autoDisplayRender = 1;
    rig.SaveSettings();
    // The picture is expected as ROOM.JPG, so both the WSP extension and the trailing asterisk
    // must be dropped from the title when the name is formed.
    rig.workspace.SetTitle("ROOM.WSP*");
    Host host(rig);
    host.window.pendingEscape = true; // pressed before the command: forgotten
    VRenderJobResult result;
    ASSERT_TRUE(
        RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host, &result));

    EXPECT_EQ(Texts(rig.shell), std::vector<std::string>{"Ok To Proceed With Rendering?"});
    EXPECT_EQ(rig.shell.statusTexts, (std::vector<std::string>{"Rendering...", "Ready"}));
    // Zero shows that each wait cursor begun was also ended; the host saw a depth of 1 while the
    // window was being created.
    EXPECT_EQ(rig.shell.waitDepth, 0);
    EXPECT_GE(rig.shell.waitCursorShown, 1);
    EXPECT_EQ(host.windowsCreated, 1);
    EXPECT_FALSE(host.window.busy) << "the window may be closed once the job ended";
    // The window began with pendingEscape set, so this holds only if the request is cleared before
    // the job first asks for it.
    EXPECT_FALSE(result.cancelled);

    EXPECT_EQ(host.window.phases,
              (std::vector<std::string>{"Initialization (1/5)", "Computing Octree (2/5)",
                                        "Rendering (3/5)", "Cleaning Up (4/5)",
                                        "Writing Image File (5/5)", "Finished"}));
    const VRenderProgressTexts& t = host.window.texts;
    EXPECT_EQ(t.Text(VRenderProgressTexts::kPhase), "Finished");
    EXPECT_EQ(t.Text(VRenderProgressTexts::kBottomLine), "Close Window When Ready");
    EXPECT_EQ(t.Text(VRenderProgressTexts::kComplete), "1/1");
    // One primary ray for each pixel: 32 * 24 = 768.
    EXPECT_EQ(t.Text(VRenderProgressTexts::kPrimaryRays), "768");
    EXPECT_EQ(t.Text(VRenderProgressTexts::kShadowRays),
              std::to_string(result.statistics.shadowRays));
    EXPECT_EQ(t.Text(VRenderProgressTexts::kReflectedRays),
              std::to_string(result.statistics.reflectedRays));
    EXPECT_NE(result.statistics.reflectedRays, 0u) << "the floor is a mirror";
    EXPECT_EQ(t.Text(VRenderProgressTexts::kOctreeSize),
              std::to_string(result.statistics.octreeSize));
    // The remaining time: unknown until the forecast, the forecast when the rows start,
    // nothing left at the end.
    const auto& remaining = host.window.remainingByPhase;
    EXPECT_LT(remaining.at("Initialization (1/5)"), 0.0);
    EXPECT_LT(remaining.at("Computing Octree (2/5)"), 0.0);
    // The map holds the first full refresh of this phase, before finished rows can lower the
    // figure, so it must equal the trace and write forecasts added together.
    EXPECT_DOUBLE_EQ(remaining.at("Rendering (3/5)"),
                     result.forecastTraceSeconds + result.forecastWriteSeconds);
    EXPECT_EQ(t.Text(VRenderProgressTexts::kRemainingTime), "00:00:00");

    const std::string picture = rig.app.GetKindDirectory(VFileKind::Image) + "ROOM.JPG";
    EXPECT_EQ(rig.shell.openedDocuments, std::vector<std::string>{picture});
    EXPECT_TRUE(FileExists(picture));
}

TEST(RenderCommand, EscapeAfterARowLeavesTheRestWhiteAndStillOpensThePicture) {
    RenderRig rig(32, 24);
    rig.settings.autoDisplayRender = 1;
    // A horizon of zeros is far from the 245 and above that is taken for white below, so a row
    // showing the horizon would not pass as an untraced one.
    rig.environment.horizon = {0, 0, 0};
    rig.SaveSettings();
    rig.workspace.SetTitle("CUT.WSP");
    Host host(rig);
    // The window asks to cancel once the reported step reaches 11, when rows 0 to 10 are done.
    // That gives 11 rows and 11 * 32 = 352 primary rays.
    host.window.cancelAfterRows = 11; // Escape while row 10 (from 0) is traced
    VRenderJobResult result;
    ASSERT_TRUE(
        RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host, &result));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.rowsTraced, 11);
    EXPECT_EQ(result.statistics.primaryRays, 11u * 32u);
    EXPECT_EQ(host.window.texts.Text(VRenderProgressTexts::kPhase), "Finished");
    ASSERT_EQ(rig.shell.openedDocuments.size(), 1u);

    VImage image;
    ASSERT_TRUE(ReadJpeg(image, rig.shell.openedDocuments[0], rig.shell));
    ASSERT_EQ(image.GetHeight(), 24);
    // JPEG codes pixels in blocks 8 rows high, or 16 where colour is halved. The last traced row,
    // 10, shares a block that ends at row 15 in both cases, so row 16 is the first whose block
    // holds no traced pixels. The limit of 245 instead of 255 leaves room for lossy coding.
    for (int y : {16, 23})
        for (int x : {0, 15, 31})
            EXPECT_GE(image.Pixel(x, y)[0], 245) << "white below the cancelled row " << y;
    EXPECT_EQ(rig.shell.statusTexts.back(), "Ready");
}

namespace {
/// Prepares the job ahead of the question, as the application does, with its messages held.
struct ForecastHost : Host {
    explicit ForecastHost(RenderRig& rig) : Host(rig), held(rig.shell) {}
    // Messages are held before the job is built, so those raised while preparing wait behind the
    // question. An earlier job is replaced. When preparation fails there is no forecast, but the
    // job and its held messages stay until RunRender or AbandonRender deals with them.
    std::optional<double> ForecastRender(CVeltraxDoc& workspace, const VCamera& camera) override {
        held.Hold();
        job = std::make_unique<VRenderJob>(workspace, camera,
                                           VRenderServices{rig.app, held, rig.random, rig.noise});
        // No observer is passed because no window exists yet; TextWindow would also fail the test
        // if it were refreshed before being set busy.
        if (!job->Prepare(nullptr)) return std::nullopt;
        return job->ForecastSeconds();
    }
    // Counterpart of RunRender for a refused question: the prepared job is destroyed and its
    // messages are dropped, where RunRender releases them.
    void AbandonRender() override {
        ++abandoned;
        job.reset();
        held.Drop();
    }
    // Leaves out the base class's checks, since the forecast has already put a text in the status
    // bar and the list is no longer just "Rendering...".
    VRenderObserver& CreateProgressWindow() override {
        ++windowsCreated;
        return window;
    }
    // Needs a job from ForecastRender; the workspace and camera are ignored because that job was
    // built with them. Held messages are released first, so they come out ahead of those the rest
    // of the render raises.
    VRenderJobResult RunRender(CVeltraxDoc&, const VCamera&, VRenderObserver& w) override {
        held.Release();
        return job->Continue(&w);
    }
    // Declared before job so that it is destroyed after it: the job is given this shell as one of
    // its services.
    VHoldingShell held;
    std::unique_ptr<VRenderJob> job;
    int abandoned = 0;
};
} // namespace

TEST(RenderCommand, TheForecastIsInTheStatusBarWhileTheQuestionIsUp) {
    RenderRig rig(32, 24);
    rig.workspace.SetTitle("ROOM.WSP");
    ForecastHost host(rig);
    rig.shell.QueueAnswer(VMessageAnswer::Cancel);
    EXPECT_FALSE(RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host));
    ASSERT_EQ(rig.shell.statusTexts.size(), 2u);
    // rfind with a start of 0 can match only at the beginning, so this tests the prefix and leaves
    // the time, which varies with the machine, unchecked.
    EXPECT_EQ(rig.shell.statusTexts[0].rfind("Expected render time: ", 0), 0u);
    EXPECT_EQ(rig.shell.statusTexts[1], "Ready");
    EXPECT_EQ(host.abandoned, 1);
    EXPECT_EQ(host.windowsCreated, 0);

    // Going on with the prepared job gives the picture and counters of a plain render.
    RenderRig plain(32, 24);
    plain.workspace.SetTitle("ROOM.WSP");
    Host plainHost(plain);
    VRenderJobResult expected, result;
    ASSERT_TRUE(RenderCommand(VViewKind::Camera, plain.workspace, *plain.camera, plain.shell,
                              plainHost, &expected));
    rig.shell.statusTexts.clear();
    rig.shell.messages.clear();
    host.window.phases.clear();
    // The refusal destroyed the first job, so this command prepares a new one and then continues
    // it.
    ASSERT_TRUE(
        RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host, &result));
    EXPECT_EQ(result.statistics, expected.statistics);
    EXPECT_EQ(ReadFileBytes(result.picturePath), ReadFileBytes(expected.picturePath));
    EXPECT_EQ(Texts(rig.shell), std::vector<std::string>{"Ok To Proceed With Rendering?"});
    EXPECT_EQ(host.window.phases.back(), "Finished");
}

// The application's render keeps the command line's rules: a picture name held by anything
// but a regular file is refused before the trace and left alone, nothing is opened, and no
// temporary file stays behind.
TEST(RenderCommand, APictureNameThatIsNoRegularFileIsRefusedBeforeTheTrace) {
    namespace fs = std::filesystem;
    RenderRig rig(16, 12);
    rig.settings.autoDisplayRender = 1;
    rig.SaveSettings();
    rig.workspace.SetTitle("ROOM.WSP");
    const std::string image = rig.app.GetKindDirectory(VFileKind::Image);
    const std::string picture = image + "ROOM.JPG";
    // Each entry plants one kind of obstacle under the picture's name. The ASSERT needs a function
    // returning void, and its failure leaves only the lambda, not the test.
    const std::function<void()> plant[] = {
        [&] { ASSERT_EQ(::mkfifo(picture.c_str(), 0600), 0); },
        [&] { fs::create_directory(picture); },
        [&] { fs::create_symlink("/dev/null", picture); },
    };
    for (const auto& make : plant) {
        make();
        // symlink_status reports on the link itself. Following it would give the type of /dev/null
        // and hide a link that had been replaced.
        const fs::file_type planted = fs::symlink_status(picture).type();
        rig.shell.messages.clear();
        rig.shell.openedDocuments.clear();
        rig.shell.statusTexts.clear();
        // A new host for each obstacle starts with an empty phase list, which the exact comparison
        // below relies on.
        Host host(rig);
        VRenderJobResult result;
        // The command returns true although no picture is made: the return value says the render
        // was run, and the failure shows in the result and the message.
        ASSERT_TRUE(
            RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host, &result));
        EXPECT_FALSE(result.pictureWritten);
        EXPECT_EQ(result.rowsTraced, 0);
        EXPECT_EQ(host.window.phases,
                  (std::vector<std::string>{"Initialization (1/5)", "Finished"}));
        EXPECT_EQ(Texts(rig.shell),
                  (std::vector<std::string>{"Ok To Proceed With Rendering?",
                                            "Can't open " + picture + " to write image to."}));
        EXPECT_TRUE(rig.shell.openedDocuments.empty());
        EXPECT_EQ(fs::symlink_status(picture).type(), planted);
        // The planted entry is the only one allowed in the directory, so a leftover temporary file
        // would make the count 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(image), fs::directory_iterator()), 1);
        // Frees the name for the next obstacle. For the link this removes the link and not its
        // target.
        fs::remove(picture);
    }
}

// Settings the render could not use as given are said in the status bar instead of "Ready".
TEST(RenderCommand, ClampedSettingsAreSaidInTheStatusBar) {
    RenderRig rig(16, 12);
    // One below the smallest accepted width of 2, so the render goes on with 2 and still writes
    // its picture.
    rig.settings.width = 1;
    rig.SaveSettings();
    Host host(rig);
    VRenderJobResult result;
    ASSERT_TRUE(
        RenderCommand(VViewKind::Camera, rig.workspace, *rig.camera, rig.shell, host, &result));
    EXPECT_TRUE(result.pictureWritten);
    EXPECT_EQ(result.width, 2);
    // Only the last status text is compared, as the notice takes the place of the closing "Ready".
    // It names the settings file, the value given, the accepted range and the value used.
    EXPECT_EQ(rig.shell.statusTexts.back(), rig.Path(VFileKind::Render, "RENDER.RDR") +
                                                ": Width 1 is outside 2 .. 30000; the render "
                                                "uses 2.");
}
