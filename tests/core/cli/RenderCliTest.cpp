// veltrax-render run as a program: rendering the demo, options, errors and Ctrl-C.
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/WorkspaceDoc.h"
#include "render/image/Image.h"
#include "render/image/JpegFile.h"
#include "tests/TempDir.h"
#include "tests/core/cli/CliRunner.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

// Starts the renderer as a separate process and checks exit codes, printed text and written files.
// Most tests make one or more calls to RunRender and inspect the returned exit code, output and
// error text. The Ctrl-C test spawns the program itself, because it has to signal the process
// while it is still running. That spawn passes on this process's environment, which is why
// `environ` is declared here.
extern char** environ;

namespace {

using namespace clitest;

TEST(RenderCli, RendersTheDemoWithStatisticsAsJson) {
    VTempDir dir;
    std::string picture = dir.File("demo.jpg");
    CliRun r = RunRender(dir, Q(kDemo) + " --out " + Q(picture) + " --size 64x48 --stats --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One primary ray per pixel: 64 x 48 = 3072.
    EXPECT_NE(r.out.find("\"primary_rays\": 3072"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"written\": true"), std::string::npos);
    EXPECT_EQ(r.err.find('\r'), std::string::npos); // no progress bar when not a terminal
    std::vector<uint8_t> bytes = ReadFileBytes(picture);
    VImage image;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(image, bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(image.GetWidth(), 64);
    EXPECT_EQ(image.GetHeight(), 48);
    // Without --keep-dump no dump stays beside the picture.
    EXPECT_FALSE(FileExists(dir.File("demo.DMP")));
}

TEST(RenderCli, TextStatisticsUseTheDialogsLabels) {
    VTempDir dir;
    CliRun r =
        RunRender(dir, Q(kDemo) + " --out " + Q(dir.File("d.jpg")) + " --size 20x16 --stats");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The labels are matched letter by letter, so a changed spelling in the program fails here. 20
    // x 16 pixels give the 320 primary rays.
    for (const char* label : {"Primary Rays: 320", "Reflected Rays:", "Transmited Rays:",
                              "Shadow Rays:", "Polygon I-sect Tests:", "Polygon Intersections:",
                              "Octree Intersections:", "Octree Size:", "Complete: 1/1"})
        EXPECT_NE(r.out.find(label), std::string::npos) << label;
}

TEST(RenderCli, OctreeMemoryLimitIsAnOptionAndItsCutIsReported) {
    VTempDir dir;
    const std::string base = Q(kDemo) + " --out " + Q(dir.File("d.jpg")) + " --size 20x16 --stats";
    // 64K is too little for the demo's octree. The run still succeeds; the output reports the
    // limit as reached and stderr names the option.
    CliRun cut = RunRender(dir, base + " --octree-memory 64K");
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_NE(cut.out.find("Octree Memory Limit: 64K (reached"), std::string::npos) << cut.out;
    EXPECT_NE(cut.err.find("--octree-memory"), std::string::npos) << cut.err;
    CliRun full = RunRender(dir, base + " --octree-memory 4G");
    ASSERT_EQ(full.exitCode, 0) << full.err;
    // The line break directly after 4G proves that no "(reached" note follows.
    EXPECT_NE(full.out.find("Octree Memory Limit: 4G\n"), std::string::npos) << full.out;
    EXPECT_EQ(full.err.find("memory limit"), std::string::npos) << full.err;
    // Zero, an unknown unit and a word without a number all count as usage errors.
    for (const char* wrong : {"0", "4X", "lots"}) {
        CliRun bad = RunRender(dir, base + " --octree-memory " + wrong);
        EXPECT_EQ(bad.exitCode, 2) << wrong;
    }
}

TEST(RenderCli, EstimatePrintsTheForecastLastAndRendersNothing) {
    VTempDir dir;
    CliRun r = RunRender(dir, Q(kDemo) + " --estimate --size 64x48 --threads 2 --out " +
                                  Q(dir.File("e.jpg")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The search starts at the second to last character to skip the final line break. For
    // "a\nestimate: 3 s\n" it finds the break after "a" and returns "estimate: 3 s\n". With a
    // single line rfind gives npos, and npos + 1 is 0, so the whole text is taken.
    std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    ASSERT_EQ(last.rfind("estimate: ", 0), 0u) << r.out;
    EXPECT_EQ(last.substr(last.size() - 3), " s\n") << last;
    // "estimate: " is 10 characters long; stod then reads the number and stops at the space before
    // "s".
    EXPECT_GT(std::stod(last.substr(10)), 0.0) << last;
    EXPECT_FALSE(FileExists(dir.File("e.jpg")));
    EXPECT_FALSE(FileExists(dir.File("e.DMP")));
}

TEST(RenderCli, ThreadCountsGiveTheSameDump) {
    VTempDir dir;
    // The runs differ only in output name and thread count, so any difference between the dumps
    // comes from how the work was divided.
    CliRun one = RunRender(dir, Q(kDemo) + " --out " + Q(dir.File("one.jpg")) +
                                    " --size 200x30 --threads 1 --keep-dump");
    CliRun many = RunRender(dir, Q(kDemo) + " --out " + Q(dir.File("many.jpg")) +
                                     " --size 200x30 --threads 5 --keep-dump");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(many.exitCode, 0) << many.err;
    std::vector<uint8_t> a = ReadFileBytes(dir.File("one.DMP"));
    // 4 bytes of header and 3 per pixel make 18,004. Checking the size also keeps two empty reads
    // from passing as equal.
    EXPECT_EQ(a.size(), 4u + 3u * 200u * 30u);
    EXPECT_EQ(a, ReadFileBytes(dir.File("many.DMP")));
}

TEST(RenderCli, ErrorsAreOneLineWithTheirExitCodes) {
    VTempDir dir;
    CliRun missing = RunRender(dir, Q(dir.File("NOPE.WSP")));
    EXPECT_EQ(missing.exitCode, 3);
    // Exactly one line break means exactly one line of message.
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
    EXPECT_EQ(missing.err.rfind("veltrax-render: ", 0), 0u);

    std::ofstream(dir.File("BAD.WSP"), std::ios::binary) << "\x01\x00garbage that is no workspace";
    CliRun damaged = RunRender(dir, Q(dir.File("BAD.WSP")));
    EXPECT_EQ(damaged.exitCode, 4) << damaged.err;
    EXPECT_EQ(std::count(damaged.err.begin(), damaged.err.end(), '\n'), 1) << damaged.err;

    // A workspace without cameras.
    VAppDirectory app(dir.path.string());
    app.CreateKindDirectories();
    VNewRootCounters counters;
    // This workspace is built and saved in-process, so the file is valid and lacks nothing but a
    // camera. That separates exit code 5 from the 4 of a damaged file.
    CVeltraxDoc empty(app, counters);
    VRecordingShell shell;
    std::string path = app.GetKindDirectory(VFileKind::Workspace) + "EMPTY.WSP";
    ASSERT_TRUE(empty.OnSaveDocument(path, shell));
    CliRun noCamera = RunRender(dir, Q(path));
    EXPECT_EQ(noCamera.exitCode, 5);
    EXPECT_NE(noCamera.err.find("no camera"), std::string::npos);
    CliRun named = RunRender(dir, Q(kDemo) + " --camera NoSuchCamera");
    // An unknown camera name shares exit code 5 with a workspace that has none.
    EXPECT_EQ(named.exitCode, 5);
    CliRun usage = RunRender(dir, "--size 0x5 " + Q(kDemo));
    EXPECT_EQ(usage.exitCode, 2);
}

TEST(RenderCli, InfoSummarisesTheDemoWorkspace) {
    VTempDir dir;
    CliRun r = RunRender(dir, "--info " + Q(kDemo) + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The keys are compared as text, so the space after each colon matters too.
    for (const char* key :
         {"\"kind\": \"workspace\"", "\"kind\": \"camera\"", "\"kind\": \"light\"", "\"lights\": 2",
          "\"file\": \"DEMO.RDR\"", "\"width\": 640", "\"enable_poles\": true",
          "\"material\": \"DEMOGLAS.MAT\""})
        EXPECT_NE(r.out.find(key), std::string::npos) << key;
    CliRun text = RunRender(dir, "--info " + Q(kDemo));
    EXPECT_NE(text.out.find("name: Cam1"), std::string::npos);
}

TEST(RenderCli, CtrlCCancelsAndStillWritesThePicture) {
    VTempDir dir;
    std::string picture = dir.File("big.jpg");
    std::string dump = dir.File("big.DMP");
    std::string err = dir.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens this file as its descriptor 2, so its stderr can be read after it ends.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Six million pixels on one thread keep the program busy long enough for the signal to arrive
    // in the middle of tracing.
    std::vector<std::string> args = {kBinary,     kDemo,       "--out", picture,      "--size",
                                     "3000x2000", "--threads", "1",     "--keep-dump"};
    // argv points into the strings of `args`, so `args` must not change or go away before the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, kBinary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The private dump exists once the first phase is done; then some rows are traced.
    for (int i = 0; i < 400 && TempFilesIn(dir.path).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The loop above gives up after 400 x 25 ms = 10 s, so a program that never makes its dump
    // cannot hang the test there.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    int status = 0;
    // Waiting for the child to end comes before any file is read, since it writes the picture
    // after the signal.
    waitpid(pid, &status, 0);
    // A process killed by SIGINT would fail here; this one must handle the signal and exit by
    // itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(Slurp(err).find("cancelled"), std::string::npos) << Slurp(err);
    EXPECT_TRUE(FileExists(picture));
    std::vector<uint8_t> bytes = ReadFileBytes(dump, uint64_t(1) << 30);
    // A cancelled render still has a dump of full size: 4 + 18,000,000 bytes. The last row checked
    // below is its final 9,000 bytes.
    ASSERT_EQ(bytes.size(), 4u + 3u * 3000u * 2000u);
    // The last row is white.
    EXPECT_TRUE(
        std::all_of(bytes.end() - 3 * 3000, bytes.end(), [](uint8_t b) { return b == 255; }));
}

} // namespace
