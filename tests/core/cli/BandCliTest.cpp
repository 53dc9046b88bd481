// veltrax-render's bands: partial results merged into the very picture one process makes
// (stars, reflection and refraction included), and the sets a merge refuses.
#include "framework/FileServices.h"
#include "tests/TempDir.h"
#include "tests/core/cli/CliRunner.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

using namespace clitest;
namespace fs = std::filesystem;

// A scene with glass and a mirror, as the ray counters checked in the first test confirm, so bands
// are compared on refraction and reflection too.
const std::string kNight = std::string(VELTRAX_BINARY_DIR) + "/WORKSPCE/NIGHT.WSP";

/// The ten counters of a --stats text: its lines up to the octree size.
std::string Counters(const std::string& stats) {
    // If the line is missing, find gives npos and substr returns the whole text, so the comparison
    // becomes stricter and does not pass on empty strings.
    const size_t end = stats.find("Octree Memory Limit");
    return stats.substr(0, end);
}

/// Renders the bands of a workspace into dir as NAME.band-I-of-N.part.
void RenderBands(const VTempDir& dir, const std::string& workspace, int bands,
                 const std::string& size = "96x72", const std::string& name = "P") {
    // A failed ASSERT in here leaves only this helper: the test is marked as failed, but its
    // caller goes on.
    for (int b = 1; b <= bands; ++b) {
        // The thread count changes with the band (2, 3, 1, 2, 3 for bands 1 to 5), so a merged
        // picture that depended on it would differ from the one made with a single thread. The
        // --out name gives the partial result its stem: P.jpg leads to P.band-1-of-5.part.
        CliRun r = RunRender(dir, Q(workspace) + " --size " + size + " --out " +
                                      Q(dir.File(name + ".jpg")) + " --threads " +
                                      std::to_string(1 + b % 3) + " --band " + std::to_string(b) +
                                      "/" + std::to_string(bands));
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
}

// Must build the same name as the program does, for example P.band-2-of-3.part for band 2 of 3.
std::string Part(const VTempDir& dir, int band, int bands, const std::string& name = "P") {
    return dir.File(name + ".band-" + std::to_string(band) + "-of-" + std::to_string(bands) +
                    ".part");
}

} // namespace

TEST(BandCli, MergedBandsGiveTheOneMachinePictureAndCounters) {
    VTempDir dir;
    // The reference picture: one process, one thread, and the same 96x72 that RenderBands uses by
    // default.
    CliRun one = RunRender(dir, Q(kNight) + " --size 96x72 --threads 1 --stats --out " +
                                    Q(dir.File("one.jpg")));
    ASSERT_EQ(one.exitCode, 0) << one.err;
    RenderBands(dir, kNight, 5);
    // Given in any order.
    std::string parts;
    for (int b : {3, 1, 5, 2, 4})
        parts += " " + Q(Part(dir, b, 5));
    CliRun merged = RunRender(dir, "--merge" + parts + " --stats --out " + Q(dir.File("m.jpg")));
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    // Compares the files byte for byte, so every pixel and the encoding have to agree, not just
    // the look.
    EXPECT_EQ(ReadFileBytes(dir.File("m.jpg")), ReadFileBytes(dir.File("one.jpg")));
    EXPECT_EQ(Counters(merged.out), Counters(one.out));
    // The label has to be present first, or the next check would pass merely because the text was
    // not found. The line end in that check makes it match a count of exactly 0.
    EXPECT_NE(one.out.find("Transmited Rays: "), std::string::npos);
    EXPECT_EQ(one.out.find("Transmited Rays: 0\n"), std::string::npos); // glass is traced
    EXPECT_EQ(one.out.find("Reflected Rays: 0\n"), std::string::npos);  // and the mirror
}

TEST(BandCli, AMergeRefusesIncompleteDamagedAndForeignSetsAndWritesNothing) {
    VTempDir dir;
    RenderBands(dir, kNight, 3);
    // Foreign bands: another size, another workspace.
    RenderBands(dir, kNight, 3, "96x70", "size");
    // Same size and band count as the good set, so only the workspace differs; the set before it
    // differs only in height, 70 instead of 72.
    RenderBands(dir, std::string(VELTRAX_BINARY_DIR) + "/WORKSPCE/DEMO.WSP", 3, "96x72", "demo");
    const std::vector<uint8_t> whole = ReadFileBytes(Part(dir, 1, 3));
    // The first half of a real band, so it begins like a valid file and must be caught by what is
    // missing at its end.
    WriteFileAtomically(dir.File("cut.band-1-of-3.part"),
                        std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    WriteFileAtomically(dir.File("junk.part"), std::vector<uint8_t>(64, 'x'));
    // Nothing ever writes to this FIFO, so a plain open for reading would block for good.
    ASSERT_EQ(::mkfifo(dir.File("fifo.band-2-of-3.part").c_str(), 0600), 0);
    const std::string p1 = Q(Part(dir, 1, 3)), p2 = Q(Part(dir, 2, 3)), p3 = Q(Part(dir, 3, 3));
    struct Case {
        std::string parts;
        // The table expects 3 when a band is absent or cannot be read as a file, and 4 when the
        // files given are damaged, repeated or do not belong together.
        int exitCode;
        std::string message;
    } cases[] = {
        {p1 + " " + p3, 3, "band 2 of 3 is missing (P.band-2-of-3.part)"},
        {p1 + " " + Q(dir.File("gone.band-2-of-3.part")) + " " + p3, 3,
         "gone.band-2-of-3.part: no such partial result: its band is missing"},
        // A FIFO in a partial result's place is refused, not waited on.
        {p1 + " " + Q(dir.File("fifo.band-2-of-3.part")) + " " + p3, 3, "fifo.band-2-of-3.part: "},
        {p1 + " " + p2 + " " + p2 + " " + p3, 4, "band 2 of 3 is given twice"},
        {Q(dir.File("cut.band-1-of-3.part")) + " " + p2 + " " + p3, 4,
         "cut.band-1-of-3.part: truncated or damaged partial result"},
        {p1 + " " + Q(Part(dir, 2, 3, "size")) + " " + p3, 4,
         "band 2 was made from another size (96 x 70)"},
        {p1 + " " + Q(Part(dir, 2, 3, "demo")) + " " + p3, 4,
         "band 2 was made from another workspace"},
        {p1 + " " + p2 + " " + p3 + " " + Q(dir.File("junk.part")), 4,
         "junk.part: not a partial result of a band"},
    };
    for (const Case& c : cases) {
        CliRun r = RunRender(dir, "--merge " + c.parts + " --out " + Q(dir.File("m.jpg")));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("no picture written"), std::string::npos) << r.err;
        // All cases share one output name, so a picture left by any of them would show up here.
        EXPECT_FALSE(FileExists(dir.File("m.jpg"))) << c.message;
    }
}

TEST(BandCli, AMergeRefusesBandsOfFilesThatChangedSince) {
    // A file the render reads is edited after the bands were made, or between two bands.
    struct Case {
        std::string file;
        bool betweenBands;
        // A message that ends in a blank is a prefix: the full path of the edited file must follow
        // it in the program's output.
        std::string message;
    } cases[] = {
        {"ENVIRONM/NIGHT.ENV", false, "another environment"},
        {"MATERIAL/DEMOGLAS.MAT", false, "another version of "},
        {"FORM/DEMOCONE.FRM", true, "band 2 was made from another version of "},
    };
    for (const Case& c : cases) {
        VTempDir dir;
        // The test edits installation files, so it works on a copy and leaves the built tree as it
        // was for the other tests.
        CopyInstallation(dir);
        const std::string workspace = dir.File("WORKSPCE/NIGHT.WSP");
        // One zero byte at the end is enough to make the contents differ, while band 2 must still
        // render with exit code 0 after the edit.
        const auto edit = [&] {
            std::vector<uint8_t> bytes = ReadFileBytes(dir.File(c.file));
            bytes.push_back(0);
            WriteFileAtomically(dir.File(c.file), bytes);
        };
        for (int b = 1; b <= 2; ++b) {
            // Editing here makes the two bands disagree with each other, so the message can name
            // band 2.
            if (c.betweenBands && b == 2) edit();
            CliRun band =
                RunRender(dir, Q(workspace) + " --size 48x36 --out " + Q(dir.File("P.jpg")) +
                                   " --band " + std::to_string(b) + "/2");
            ASSERT_EQ(band.exitCode, 0) << band.err;
        }
        // Editing after both bands leaves them in agreement with each other but not with the files
        // on disk, which the merge must notice as well.
        if (!c.betweenBands) edit();
        CliRun r = RunRender(dir, "--merge " + Q(Part(dir, 1, 2)) + " " + Q(Part(dir, 2, 2)) +
                                      " --out " + Q(dir.File("m.jpg")));
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_NE(r.err.find(c.message + (c.message.back() == ' ' ? dir.File(c.file) : "")),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("no picture written"), std::string::npos) << r.err;
        // Nothing written beside the bands, not even a temporary file (the runner keeps the
        // program's output in stdout.txt and stderr.txt).
        std::vector<std::string> left;
        // Skips the copied kind directories and keeps plain files only. The order of a directory
        // listing is unspecified, hence the sort before comparing.
        for (const auto& entry : fs::directory_iterator(dir.path))
            if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"P.band-1-of-2.part", "P.band-2-of-2.part",
                                                  "stderr.txt", "stdout.txt"}))
            << c.file;
    }
}

TEST(BandCli, BandOptionsAreChecked) {
    VTempDir dir;
    // In turn: a band below 1, a band above the count, a band without a count, a merge of nothing,
    // a merge without --out, and a merge together with a workspace. x.part does not exist, so exit
    // code 2 instead of 3 shows that the options are judged before the files.
    for (const std::string& args :
         {Q(kNight) + " --band 0/3", Q(kNight) + " --band 4/3", Q(kNight) + " --band 2",
          "--merge --out " + Q(dir.File("m.jpg")), "--merge " + Q(dir.File("x.part")),
          Q(kNight) + " --merge " + Q(dir.File("x.part")) + " --out " + Q(dir.File("m.jpg"))}) {
        CliRun r = RunRender(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.err;
    }
}
