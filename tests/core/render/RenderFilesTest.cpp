// The render job's files: the private dump, keeping it, damaged texture pictures, settings
// it cannot use, and disks that are too small or fill up during the render.
#include "material/BitmapTexture.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"
#include "tests/core/render/RenderRig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using rendertest::RecordingObserver;
using rendertest::RenderRig;
namespace fs = std::filesystem;

// Keeps the shell's recording order, so a test can compare the whole list and notice an extra,
// repeated or misplaced message as well as a wrong one.
std::vector<std::string> Texts(const VRecordingShell& shell) {
    std::vector<std::string> texts;
    for (const auto& m : shell.messages)
        texts.push_back(m.text);
    return texts;
}

// The directory iterator gives entries in no fixed order, so sorting is what makes the result
// comparable with a literal list. Names that begin with a dot are included, so a private dump left
// behind would show up here.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RenderFiles, KeptDumpNeverReplacesWhatIsNoRegularFile) {
    RenderRig rig(8, 6);
    rig.workspace.SetTitle("ROOM.WSP");
    const std::string image = rig.app.GetKindDirectory(VFileKind::Image);
    // Without this assertion a failed mkfifo would leave the path free, and the dump would simply
    // be kept there. A plain open of a FIFO for writing waits for a reader, so the render has to
    // find out what the path is before it opens it.
    ASSERT_EQ(::mkfifo((image + "FIFO.DMP").c_str(), 0600), 0);
    VRenderJobOptions options;
    options.keepDump = true;
    options.dumpPath = image + "FIFO.DMP";
    VRenderJobResult result = rig.Render(nullptr, options);
    EXPECT_TRUE(result.pictureWritten);
    EXPECT_FALSE(result.dumpKept);
    // Failing to keep the dump costs one message but not the picture, which is written all the
    // same.
    EXPECT_EQ(Texts(rig.shell), std::vector<std::string>{"The dump was not kept as " + image +
                                                         "FIFO.DMP: it is not a regular file."});
    EXPECT_TRUE(fs::is_fifo(image + "FIFO.DMP"));
    // The exact listing also proves that the private dump is gone although it could not be moved
    // to the asked path.
    EXPECT_EQ(Names(image), (std::vector<std::string>{"FIFO.DMP", "ROOM.JPG"}));

    // By default the dump is kept under the picture's name, replacing an older one.
    rig.shell.messages.clear();
    // The temporary stream closes at the end of the statement, so the old file is complete on disk
    // before the render replaces it.
    std::ofstream(image + "ROOM.DMP") << "old";
    // keepDump stays set; the empty path is what selects the default name beside the picture.
    options.dumpPath.clear();
    result = rig.Render(nullptr, options);
    EXPECT_TRUE(result.dumpKept);
    EXPECT_EQ(result.dumpPath, image + "ROOM.DMP");
    // A dump is 4 bytes of width and height followed by 3 bytes per pixel, so 8 x 6 gives 4 + 144
    // = 148 bytes. The old content had 3, so the size alone tells that it was replaced.
    EXPECT_EQ(fs::file_size(image + "ROOM.DMP"), 4u + 3u * 8u * 6u);
    EXPECT_TRUE(rig.shell.messages.empty());
}

TEST(RenderFiles, ADamagedTexturePictureIsUsedAndReportedOncePerRender) {
    RenderRig rig(8, 6);
    const std::string texture = rig.Path(VFileKind::Texture, "WALL.JPG");
    {
        // The texture is made by the render's own route: a one-colour dump is written, closed so
        // that it is complete, and then turned into a JPEG.
        VDumpWriter writer(rig.dir.File("wall.dmp"), 64, 48);
        writer.FillRemainingRows(200, 100, 50);
        writer.Close();
        VRecordingShell quiet;
        ASSERT_TRUE(WriteJpeg(texture, 90, rig.dir.File("wall.dmp"), quiet));
        // Cutting the tail removes the end marker but leaves the headers, so the decoder still
        // gives a picture and only warns.
        fs::resize_file(texture, fs::file_size(texture) - 40);
    }
    CMaterialDoc material;
    auto bitmap = std::make_unique<VBitmapTexture>();
    bitmap->imageFile.SetFileName("WALL.JPG");
    material.textures.push_back(std::move(bitmap));
    // Both forms use the material: still one warning per render.
    rendertest::SaveDocument(material, rig.Path(VFileKind::Material, "MATTE.MAT"));
    // The same document is stored under both names, so two separate materials lead to the one
    // damaged WALL.JPG.
    rendertest::SaveDocument(material, rig.Path(VFileKind::Material, "MIRROR.MAT"));
    // The second pass shows that the memory of what was reported lasts for one render: the warning
    // must come again, and again just once.
    for (int render = 0; render < 2; ++render) {
        rig.shell.messages.clear();
        VRenderJobResult result = rig.Render();
        EXPECT_TRUE(result.pictureWritten);
        EXPECT_EQ(Texts(rig.shell), std::vector<std::string>{DamagedBitmapMessage(
                                        texture, "Premature end of JPEG file")});
    }
}

// Many forms load their materials side by side; what their files lack is still said as on
// one thread: a missing material and an unreadable picture for every layer that uses it, a
// picture that decodes only in part once, all in the order of the forms. So is the picture.
TEST(RenderFiles, ManyFormsSayWhatTheirMaterialsLackInFormOrderOnAnyNumberOfThreads) {
    // Damaged is a 64 x 64 picture without its last 40 bytes, which still decodes in part.
    // Unreadable is an 8 x 8 one cut by the same amount, which gives no picture at all.
    enum class Picture { Whole, Damaged, Unreadable };
    // Each call builds its own rig and files, so nothing loaded or reported by one thread count
    // can influence the next.
    auto render = [](int threads, const std::vector<int>& missing, Picture picture) {
        RenderRig rig(12, 9);
        const std::string texture = rig.Path(VFileKind::Texture, "WALL.JPG");
        {
            // A tiny one-colour picture has so little compressed data that a cut of 40 bytes
            // reaches past it, while the larger one loses just a part.
            const int side = picture == Picture::Unreadable ? 8 : 64;
            VDumpWriter writer(rig.dir.File("wall.dmp"), side, side);
            writer.FillRemainingRows(200, 100, 50);
            writer.Close();
            VRecordingShell quiet;
            // EXPECT is used because ASSERT returns without a value, which a lambda that returns a
            // pair does not allow.
            EXPECT_TRUE(WriteJpeg(texture, 90, rig.dir.File("wall.dmp"), quiet));
            if (picture != Picture::Whole) fs::resize_file(texture, fs::file_size(texture) - 40);
        }
        CMaterialDoc walled;
        auto bitmap = std::make_unique<VBitmapTexture>();
        bitmap->imageFile.SetFileName("WALL.JPG");
        walled.textures.push_back(std::move(bitmap));
        rendertest::SaveDocument(walled, rig.Path(VFileKind::Material, "WALLED.MAT"));
        // The 80 planes form a grid of 10 columns and 8 rows. Form 0 stands at (-54, -42) and form
        // 79 at (54, 42); with planes of 8 at steps of 12, neighbours do not overlap.
        for (int i = 0; i < 80; ++i) {
            auto form = std::make_unique<VObject>();
            form->SetFileName("F" + std::to_string(i) + ".FRM");
            form->Axis().SetPosition({double(i % 10) * 12 - 54, double(i / 10) * 12 - 42, 5});
            form->RefreshDerived();
            VLayer* layer = AddPlane(*form, {.width = 8, .height = 8});
            const bool gone = std::count(missing.begin(), missing.end(), i) > 0;
            // A missing material carries the form's number in its name, so the messages reveal the
            // order in which forms are reported. Of the others, numbers divisible by 3 take
            // MATTE.MAT and the rest the material with the bitmap.
            layer->Material().SetFileName(gone    ? "GONE" + std::to_string(i) + ".MAT"
                                          : i % 3 ? "WALLED.MAT"
                                                  : "MATTE.MAT");
            // The workspace takes a plain pointer, so the unique_ptr has to let go of the form
            // here.
            rig.workspace.AddRoot(form.release());
        }
        VRenderJobOptions options;
        options.threads = threads;
        VRenderJobResult result = rig.Render(nullptr, options);
        EXPECT_TRUE(result.pictureWritten);
        // Messages and picture bytes travel as one pair, so a single comparison covers both.
        return std::pair(Texts(rig.shell), ReadFileBytes(result.picturePath));
    };
    // The last count is worked out as follows: 27 of the numbers 0 to 79 are divisible by 3, which
    // leaves 53 layers with the unreadable picture and a message for each. Form 63 is divisible by
    // 3, so its missing material adds one message without taking away one of the 53.
    const struct {
        std::vector<int> missing;
        Picture picture;
        size_t messages;
    } cases[] = {{{}, Picture::Whole, 0},
                 {{}, Picture::Damaged, 1},
                 {{7, 41, 42}, Picture::Whole, 3},
                 {{63}, Picture::Unreadable, 1 + 53}};
    for (const auto& c : cases) {
        // The run on one thread is the reference. Its message count is checked once, and equality
        // then carries count, order and picture over to the other runs.
        const auto one = render(1, c.missing, c.picture);
        EXPECT_EQ(one.first.size(), c.messages);
        // The 80 forms divide evenly among 2 and 4 threads but not among 7.
        for (int threads : {2, 4, 7})
            EXPECT_EQ(render(threads, c.missing, c.picture), one) << threads << " threads";
    }
}

TEST(RenderFiles, SettingsOutsideTheirRangesAreSaid) {
    RenderRig rig(4, 3);
    rig.settings.width = 0;
    rig.settings.height = -1; // 65535 as stored
    rig.settings.octreeLimit = 3000;
    rig.settings.pixelRatio = 50;
    rig.SaveSettings();
    // The octree limit of 3000 is taken as 20 levels, so the tree is capped at 2 << 20 = 2097152
    // bytes to keep the test small.
    VRenderJobOptions bounded;
    bounded.octreeMemoryLimit = 2 << 20;
    VRenderJobResult result = rig.Render(nullptr, bounded);
    // Each warning starts with the path of the settings file, so the user can tell which file to
    // correct.
    const std::string file = rig.Path(VFileKind::Render, "RENDER.RDR");
    // The list is compared whole, so the order width, height, octree limit, pixel ratio is part of
    // what is tested. The height appears as -1, the signed value, and not as 65535.
    EXPECT_EQ(result.warnings,
              (std::vector<std::string>{
                  file + ": Width 0 is outside 2 .. 30000; the render uses 2.",
                  file + ": Height -1 is outside 2 .. 30000; the render uses 2.",
                  file + ": Octree Limit 3000 is outside 1 .. 20; the render uses 20.",
                  file + ": Pixel Ratio 50 is outside 0.1 .. 10; the render uses 10."}));
    EXPECT_EQ(result.width, 2);
    // Default settings must pass without a warning; otherwise each ordinary render would complain.
    rig.settings = CRenderDoc();
    rig.settings.autoDisplayRender = 0;
    rig.SaveSettings();
    EXPECT_TRUE(rig.Render().warnings.empty());
}

/// Runs body in a child process with a private mount namespace in which dir is a tmpfs of
/// the given size. The child's exit code: 0 passed, 77 no namespace could be made (skip),
/// anything else a failure the child printed.
int OnSmallDisk(const std::string& dir, const char* size, const std::function<int()>& body) {
    // Pending output is flushed before the fork, or the child would inherit a copy of the buffers
    // and might print it a second time.
    fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        // The order matters: first a mount namespace of its own, then all mounts made private so
        // that nothing spreads back to the parent, and then the tmpfs. The first step that fails
        // ends the child with 77.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
            ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and is reported as 99, which is neither a pass
    // nor a skip.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// A gtest failure in the child would be lost when it exits, so the macro prints the condition and
// the recorded messages and returns 1 as the exit code. It needs a variable named rig in scope and
// an enclosing function that returns int.
#define CHILD_CHECK(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                   \
            for (const auto& m : rig.shell.messages)                                               \
                std::fprintf(stderr, "  message: %s\n", m.text.c_str());                           \
            return 1;                                                                              \
        }                                                                                          \
    } while (0)

// The dump and the picture must fit before the trace starts; when the disk fills up while
// the rows are written, the render says so and leaves nothing behind.
TEST(RenderFiles, SmallAndFillingDisksAreReportedAndLeaveNothing) {
    // The rig's own size suits the small disk: its dump takes 4 + 3 x 200 x 150 = 90004 bytes of
    // the 300k. At 1000 x 1000 the dump alone would take 3000004.
    RenderRig rig(200, 150);
    rig.workspace.SetTitle("ROOM.WSP");
    const std::string image = rig.app.GetKindDirectory(VFileKind::Image);
    // The body runs in the forked child on a copy of the rig, so messages recorded there do not
    // reach the parent. The exit code is what comes back.
    int code = OnSmallDisk(image, "300k", [&] {
        VRenderJobOptions big;
        big.width = 1000;
        big.height = 1000;
        RecordingObserver observer;
        VRenderJobResult refused = rig.Render(&observer, big);
        CHILD_CHECK(!refused.pictureWritten);
        CHILD_CHECK(rig.shell.messages.size() == 1);
        // Finding the text at position 0 makes this a test of the beginning; the directory and
        // what follows it are left open.
        CHILD_CHECK(rig.shell.messages[0].text.rfind("Not enough disk space for a picture of "
                                                     "1000 x 1000: the render needs 3.9 MiB in ",
                                                     0) == 0);
        // Refused before the octree: the window goes from the initialization to the end.
        const auto& seen = observer.refreshes;
        // The size is tested first because the next check reads the last entry but one.
        CHILD_CHECK(seen.size() >= 2 && seen.back().first.phaseText == "Finished");
        CHILD_CHECK(seen[seen.size() - 2].first.phaseText == "Initialization (1/5)");
        CHILD_CHECK(Names(image).empty());

        // The dump fits when the trace starts; then another program fills the disk.
        struct Filler : RecordingObserver {
            // Also serves as the mark that the disk was already filled: once the file exists,
            // later refreshes leave it alone.
            std::string path;
            void Refresh(const VRenderProgress& p, bool) override {
                // Step 3 is the third row, so the space check before the trace has passed and the
                // failure falls in the middle of writing.
                if (p.phaseText == "Rendering (3/5)" && p.statistics.currentStep == 3 &&
                    !FileExists(path)) {
                    std::ofstream out(path, std::ios::binary);
                    std::vector<char> block(4096, 'f');
                    // Writes blocks until one fails, which on the tmpfs happens when no space is
                    // left. The file stays, so the disk remains full for the rest of the render.
                    while (out.write(block.data(), block.size()))
                        ;
                }
            }
        } filler;
        filler.path = image + "filler";
        // Drops the refusal from the first render, so the count below belongs to the second one.
        rig.shell.messages.clear();
        VRenderJobResult full = rig.Render(&filler);
        CHILD_CHECK(!full.pictureWritten);
        CHILD_CHECK(rig.shell.messages.size() == 1);
        CHILD_CHECK(rig.shell.messages[0].text.rfind(
                        "Can't write the dump file " + image + ".ROOM.JPG.veltrax-dump", 0) == 0);
        // The reason is searched for separately because the full dump name in between is not
        // fixed.
        CHILD_CHECK(rig.shell.messages[0].text.find(
                        ": the disk is full.  No picture was written.") != std::string::npos);
        // Neither the partly written dump nor a picture may remain beside the file that filled the
        // disk.
        CHILD_CHECK(Names(image) == std::vector<std::string>{"filler"});
        return 0;
    });
    // Without the right to make a namespace the test is skipped instead of failing on ordinary
    // accounts.
    if (code == 77) GTEST_SKIP() << "no private mount namespace (needs root rights)";
    EXPECT_EQ(code, 0);
}

} // namespace
