// Material previews: the bundled files keep their names, private files go, thumbnails, restarts.
#include "render/MaterialPreview.h"

#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "material/LivePreview.h"
#include "material/MaterialDoc.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/WorkspaceDoc.h"
#include "render/RenderCommand.h"
#include "render/RenderJob.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

/// A copy of the bundled preview files in a temporary installation, with the temporary
/// directory of the previews pointed into the test's own directory.
class PreviewInstall : public testing::Test {
protected:
    void SetUp() override {
        const fs::path built(VELTRAX_BINARY_DIR);
        // Just the files beginning with PREV are copied, but the seven directories are created
        // even where none match, since the previews expect the layout of an installation.
        for (const char* kind :
             {"WORKSPCE", "FORM", "RENDER", "ENVIRONM", "MATERIAL", "IMAGE", "TEXTURE"}) {
            fs::create_directories(dir.path / kind);
            for (const auto& entry : fs::directory_iterator(built / kind))
                if (entry.path().filename().string().starts_with("PREV"))
                    fs::copy_file(entry.path(), dir.path / kind / entry.path().filename());
        }
        fs::create_directories(tmp);
        // An unset and an empty TMPDIR are stored alike as an empty string, and TearDown then
        // unsets the variable.
        oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        // The variable belongs to the whole process, so it is set before any test starts a thread
        // and put back after the threads are joined.
        setenv("TMPDIR", tmp.c_str(), 1);
    }
    void TearDown() override {
        if (oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp.c_str(), 1);
    }
    std::string Env(const char* name) const { return (dir.path / "ENVIRONM" / name).string(); }
    // Anything at all in the directory counts, not just what a preview made, so a test must first
    // remove what it put there itself.
    bool PrivateFilesLeft() const { return !fs::is_empty(tmp); }
    static std::vector<uint8_t> Material(CVector colour) {
        CMaterialDoc m;
        m.color = colour;
        return m.SaveToBytes();
    }
    // Compares content as well as names, so two backgrounds that had changed places would be
    // noticed. A failing ASSERT leaves this helper only, and the calling test goes on.
    void ExpectBackgroundsIntact() {
        for (const char* name : {"PREVBLK.ENV", "PREVWHT.ENV", "PREVCLR.ENV"}) {
            ASSERT_TRUE(FileExists(Env(name))) << name;
            EXPECT_EQ(ReadFileBytes(Env(name)),
                      ReadFileBytes(std::string(VELTRAX_BINARY_DIR) + "/ENVIRONM/" + name))
                << name;
        }
        EXPECT_FALSE(FileExists(Env("PREV.ENV")));
        EXPECT_FALSE(PrivateFilesLeft());
    }

    // The order of these members matters: tmp and app are initialised from dir, and noise from
    // random, so each source has to be declared first.
    VTempDir dir;
    fs::path tmp = dir.path / "tmp";
    std::string oldTmp;
    VAppDirectory app{dir.path.string()};
    VRecordingShell shell;
    VRandom random;
    VNoise noise{random};
    VNewRootCounters counters;
};

/// Runs the render command's job headless, or fails the way a broken render does.
class JobHost : public VRenderCommandHost {
public:
    JobHost(const VAppDirectory& app, VShell& shell, VRandom& random, const VNoise& noise)
        : app(app), shell(shell), random(random), noise(noise) {}
    VRenderObserver& CreateProgressWindow() override { return window; }
    VRenderJobResult RunRender(CVeltraxDoc& workspace, const VCamera& camera,
                               VRenderObserver& observer) override {
        // Noted before the possible throw, so a test can see which background the workspace had
        // even when the render fails.
        seenEnvironment = workspace.Environment().GetFileName();
        // Leaves by exception as a render out of memory would, so the command has to restore its
        // files on that path too.
        if (fail) throw std::runtime_error("out of memory");
        VRenderJobOptions options;
        // One thread and a picture of 40 by 30 keep the render short; the tests look at files and
        // messages, not at its quality.
        options.threads = 1;
        options.width = 40;
        options.height = 30;
        return VRenderJob(workspace, camera, {app, shell, random, noise}).Run(&observer, options);
    }
    // The host keeps references to the fixture's members, so it must not outlive the test that
    // creates it.
    const VAppDirectory& app;
    VShell& shell;
    VRandom& random;
    const VNoise& noise;
    VRenderObserver window;
    bool fail = false;
    std::string seenEnvironment;
};

/// The share of red and of green in the thumbnail's centre pixel.
std::pair<int, int> CentreRedGreen(const VImage& picture) {
    // Halves are rounded down: a thumbnail of 48 by 36 is read at column 24, row 18.
    const uint8_t* p = picture.Pixel(picture.GetWidth() / 2, picture.GetHeight() / 2);
    return {p[0], p[1]};
}

} // namespace

TEST_F(PreviewInstall, APreviewLeavesTheBackgroundsUnderTheirNamesAndPrevEnvAbsent) {
    JobHost host(app, shell, random, noise);
    ASSERT_TRUE(RunMaterialPreview(app, counters, shell, host, Material({200, 0, 0}),
                                   VPreviewScene::Sphere, 2));
    // The scene refers to the background under its own name, so no file needs to be renamed for
    // the render.
    EXPECT_EQ(host.seenEnvironment, Env("PREVWHT.ENV"));
    ExpectBackgroundsIntact();
    EXPECT_TRUE(FileExists((dir.path / "IMAGE" / "PREVSPH.JPG").string()));
}

TEST_F(PreviewInstall, AFailingPreviewGivesTheBackgroundFilesTheirNamesBack) {
    JobHost host(app, shell, random, noise);
    host.fail = true;
    // A render that fails still counts as a command that ran and returns true, with the failure
    // reported as a message. False is for the case further down, where rendering is not reached.
    EXPECT_TRUE(
        RunMaterialPreview(app, counters, shell, host, Material({0, 0, 0}), VPreviewScene::Box, 3));
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back().text, "Rendering failed: out of memory");
    ExpectBackgroundsIntact();

    // A missing background ends the command before anything is rendered.
    RemoveFile(Env("PREVWHT.ENV"));
    // Cleared so that the count of one below belongs to the second run. The host no longer fails,
    // so a message can't come from its exception.
    shell.messages.clear();
    host.fail = false;
    EXPECT_FALSE(RunMaterialPreview(app, counters, shell, host, Material({0, 0, 0}),
                                    VPreviewScene::Sphere, 2));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("PREVWHT.ENV"), std::string::npos);
    EXPECT_TRUE(FileExists(Env("PREVBLK.ENV")));
    EXPECT_FALSE(PrivateFilesLeft());
}

TEST_F(PreviewInstall, TwoThumbnailsAtOnceEachShowTheirOwnMaterial) {
    std::atomic<bool> cancel{false};
    VImage red, green;
    auto render = [&](CVector colour, VImage& out) {
        VThumbnailRequest request{Material(colour), 1, 48, 36};
        out = RenderMaterialThumbnail(app, noise, request, cancel);
    };
    // A thread copies its arguments, so the pictures are passed through std::ref to let the
    // results reach this test. They are read only after both joins.
    std::thread a(render, CVector(255, 0, 0), std::ref(red));
    std::thread b(render, CVector(0, 255, 0), std::ref(green));
    a.join();
    b.join();
    ASSERT_EQ(red.GetWidth(), 48);
    ASSERT_EQ(green.GetHeight(), 36);
    auto [r1, g1] = CentreRedGreen(red);
    auto [r2, g2] = CentreRedGreen(green);
    // A margin of 40 instead of exact colours, since lighting changes the values: 90 red against
    // 60 green would fail, because 90 is not above 100. Mixed materials would narrow the gap in
    // both pictures.
    EXPECT_GT(r1, g1 + 40);
    EXPECT_GT(g2, r2 + 40);
    ExpectBackgroundsIntact();

    // Set before the call, so the render finds itself cancelled from the start and must give back
    // an empty picture.
    cancel = true;
    VThumbnailRequest request{Material({255, 0, 0}), 1, 48, 36};
    EXPECT_TRUE(RenderMaterialThumbnail(app, noise, request, cancel).IsEmpty());
}

// A preview killed with kill -9 leaves its private directory behind; the next preview of any
// process removes it, and never one that is still in use or not of ours.
TEST_F(PreviewInstall, DirectoriesOfKilledPreviewsAreRemovedAndLiveOnesStay) {
    // The streams are temporaries and closed at the end of their statements, so the LOCK file
    // exists but nobody holds it, as after a killed process.
    auto makeDirectory = [&](const std::string& name, bool withLock) {
        fs::create_directories(tmp / name);
        std::ofstream((tmp / name / "PREVIEW.MAT").string()) << "material";
        if (withLock) std::ofstream((tmp / name / "LOCK").string());
    };
    // Three cases: our prefix with an unheld lock is stale and goes; our prefix without a lock
    // file stays; a foreign name stays even with one.
    makeDirectory("veltrax-preview-killed", true);
    makeDirectory("veltrax-preview-nolock", false);
    makeDirectory("someone-else", true);
    {
        // Creating the preview files already cleans up, so the first stale directory is gone
        // before the test calls the cleaner itself.
        const VPreviewFiles live;
        EXPECT_TRUE(FileExists(live.Directory() + "LOCK"));
        EXPECT_FALSE(fs::exists(tmp / "veltrax-preview-killed")); // the first preview cleaned
        makeDirectory("veltrax-preview-killed2", true);
        // Exactly one is counted: the live directory is in use, and the other two do not qualify.
        EXPECT_EQ(CleanStalePreviewDirectories(tmp.string()), 1);
        EXPECT_TRUE(fs::exists(live.Directory()));
        EXPECT_FALSE(fs::exists(tmp / "veltrax-preview-killed2"));
    }
    EXPECT_TRUE(fs::exists(tmp / "veltrax-preview-nolock"));
    EXPECT_TRUE(fs::exists(tmp / "someone-else"));
    // These two were meant to survive, so the test removes them. What could still be left is the
    // live directory, which should have gone at the end of its scope.
    fs::remove_all(tmp / "veltrax-preview-nolock");
    fs::remove_all(tmp / "someone-else");
    EXPECT_FALSE(PrivateFilesLeft());
}

namespace {
/// A renderer that holds every render until it is cancelled or let go.
class GateHost : public VMaterialPreviewHost {
public:
    bool Preview(const std::vector<uint8_t>&, VPreviewScene, uint8_t) override { return false; }
    VImage RenderThumbnail(const VThumbnailRequest& request,
                           const std::atomic<bool>& cancel) override {
        std::unique_lock lock(mutex);
        // Changed under the mutex and then announced, so the test can wait until a render is
        // really being held.
        ++running;
        changed.notify_all();
        // The cancel flag is only polled, as the render job polls it.
        while (!cancel.load() && !open)
            changed.wait_for(lock, std::chrono::milliseconds(1));
        --running;
        VImage picture;
        // The picture takes the size of its request, which lets the test tell by the width which
        // request it came from. A cancelled render returns it empty.
        if (!cancel.load()) picture.Create(uint16_t(request.width), uint16_t(request.height));
        return picture;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    // Once set, it stays set, so later renders pass straight through the gate. It is guarded by
    // the mutex, like running.
    bool open = false;
};
} // namespace

TEST(LivePreview, ANewerRequestCancelsTheRunningRenderAndOnlyTheNewestArrives) {
    GateHost host;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<int, uint64_t>> delivered;
    // Declared after everything its callback uses, so it is destroyed before them. The callback
    // locks the test's own mutex, because pictures may arrive on another thread.
    VLivePreview live(host, [&](VImage picture, uint64_t request) {
        std::lock_guard lock(mutex);
        delivered.emplace_back(picture.GetWidth(), request);
        arrived.notify_all();
    });
    live.Request({{}, 1, 10, 10});
    {
        // Waits until the first render is held. Otherwise the newer requests could replace it
        // before it started, and there would be no running render to cancel.
        std::unique_lock lock(host.mutex);
        host.changed.wait(lock, [&] { return host.running == 1; });
    }
    live.Request({{}, 1, 20, 20});
    const uint64_t newest = live.Request({{}, 1, 30, 30});
    {
        std::unique_lock lock(host.mutex);
        // A running count of 1 would also fit the first render, so a second start is required as
        // well. After ten seconds the gate opens anyway, and the checks below decide.
        host.changed.wait_for(lock, std::chrono::seconds(10),
                              [&] { return host.running == 1 && live.Started() >= 2; });
        host.open = true;
        host.changed.notify_all();
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        arrived.wait_for(lock, std::chrono::seconds(10), [&] { return !delivered.empty(); }));
    ASSERT_EQ(delivered.size(), 1u);
    // The width 30 and the request number both point to the third request, so neither an old
    // picture nor a wrong number would pass.
    EXPECT_EQ(delivered[0], std::make_pair(30, newest));
    EXPECT_EQ(live.Cancelled(), 1u); // the first; the second never started
}
