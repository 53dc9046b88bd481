// veltrax-render exchanging files with other programs: PNG pictures, OBJ import and export.
#include "framework/FileServices.h"
#include "model/AppDirectory.h"
#include "render/image/DumpFile.h"
#include "render/image/Image.h"
#include "render/image/PngFile.h"
#include "tests/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the built renderer through the shell and checks what it leaves behind: exit code, error
// text and files. Both tests work in a temporary directory of their own, call the program by way
// of RunCli, and then read its output with the project's decoders or as plain text. Within a test
// the runs build on each other, since later ones read or damage what earlier ones wrote.
const std::string kBinary = std::string(VELTRAX_BINARY_DIR) + "/veltrax-render";
const std::string kDemo = std::string(VELTRAX_BINARY_DIR) + "/WORKSPCE/DEMO.WSP";

// Quotes keep a path with spaces one shell word; the string itself must hold no single quote.
std::string Q(const std::string& s) {
    return "'" + s + "'";
}

/// Runs veltrax-render; its exit code, with stderr in `err`.
int RunCli(const VTempDir& dir, const std::string& args, std::string* err = nullptr) {
    // Each run truncates this same file, so `err` holds the text of the latest run only.
    std::string errFile = dir.File("stderr.txt");
    int status = std::system((Q(kBinary) + " " + args + " >/dev/null 2>" + Q(errFile)).c_str());
    if (err) {
        std::ifstream in(errFile);
        *err = std::string(std::istreambuf_iterator<char>(in), {});
    }
    // system() returns a wait status, which has to be unpacked. -1 means no normal exit, and no
    // test expects it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InteropCli, APngPictureHoldsTheDumpsPixels) {
    VTempDir dir;
    std::string err;
    ASSERT_EQ(RunCli(dir, Q(kDemo) + " --out " + Q(dir.File("d.png")) + " --size 48x36 --keep-dump",
                     &err),
              0)
        << err;
    VImage dump, png;
    ReadDumpFile(dump, dir.File("d.DMP"));
    std::vector<uint8_t> bytes = ReadFileBytes(dir.File("d.png"));
    std::string error;
    ASSERT_TRUE(DecodePng(png, bytes.data(), bytes.size(), error)) << error;
    // Sizes are asserted first because the loop reads rows 0 to 35.
    ASSERT_EQ(png.GetWidth(), 48);
    ASSERT_EQ(png.GetHeight(), 36);
    for (int y = 0; y < 36; ++y)
        ASSERT_EQ(0, std::memcmp(png.Row(y), dump.Row(y), png.RowBytes())) << "row " << y;

    // Damaged PNG data is refused, never half-decoded; --info says so with exit 4.
    EXPECT_EQ(RunCli(dir, "--info " + Q(dir.File("d.png")) + " --json", &err), 0) << err;
    // The cuts leave the bare 8-byte signature, a piece just past the 33 bytes of signature and
    // header chunk, half the file, and a file without its closing 12-byte chunk and the 18 bytes
    // before it.
    for (size_t cut : {size_t(8), size_t(40), bytes.size() / 2, bytes.size() - 30}) {
        VImage partial;
        EXPECT_FALSE(DecodePng(partial, bytes.data(), cut, error)) << cut;
        EXPECT_TRUE(partial.IsEmpty());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program reads it.
        std::ofstream(dir.File("cut.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(cut));
        EXPECT_EQ(RunCli(dir, "--info " + Q(dir.File("cut.png")), &err), 4) << cut;
        EXPECT_NE(err.find("cut.png"), std::string::npos) << err;
    }
}

TEST(InteropCli, ImportRenderAndExportAnObjModel) {
    VTempDir dir;
    VAppDirectory app(dir.File("inst"));
    ASSERT_TRUE(app.CreateKindDirectories());
    // The face runs 1 2 4 3 because the last two corners are listed crosswise; 1 2 3 4 would cross
    // itself.
    std::ofstream(dir.File("tri.obj")) << "mtllib tri.mtl\nv 0 0 0\nv 100 0 0\nv 0 0 100\n"
                                          "v 100 0 100\no Wall\nusemtl white\nf 1 2 4 3\n";
    std::ofstream(dir.File("tri.mtl")) << "newmtl white\nKd 1 1 1\n";
    std::string wsp = app.GetKindDirectory(VFileKind::Workspace) + "WALL.WSP", err;
    ASSERT_EQ(RunCli(dir, "--import-obj " + Q(dir.File("tri.obj")) + " --out " + Q(wsp), &err), 0)
        << err;
    EXPECT_NE(err.find("imported 1 faces as 1 polygons"), std::string::npos) << err;
    EXPECT_TRUE(FileExists(app.GetKindDirectory(VFileKind::Material) + "TRI-WHITE.MAT"));
    // The workspace renders at once: its camera and light see the model.
    ASSERT_EQ(RunCli(dir, Q(wsp) + " --out " + Q(dir.File("wall.png")) + " --size 40x30", &err), 0)
        << err;
    VImage picture;
    std::vector<uint8_t> bytes = ReadFileBytes(dir.File("wall.png"));
    std::string error;
    ASSERT_TRUE(DecodePng(picture, bytes.data(), bytes.size(), error));
    const uint8_t* middle = picture.Pixel(20, 15);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 0) << "the wall is lit in the middle";

    // Importing over an existing workspace, or outside an installation, is refused.
    EXPECT_EQ(RunCli(dir, "--import-obj " + Q(dir.File("tri.obj")) + " --out " + Q(wsp)), 1);
    // Exit code 2 here, against 1 for the existing workspace.
    EXPECT_EQ(
        RunCli(dir, "--import-obj " + Q(dir.File("tri.obj")) + " --out " + Q(dir.File("x.wsp"))),
        2);
    // The face names vertices 2 and 3, but only one exists.
    std::ofstream(dir.File("bad.obj")) << "v 0 0 0\nf 1 2 3\n";
    ASSERT_EQ(RunCli(dir,
                     "--import-obj " + Q(dir.File("bad.obj")) + " --out " +
                         Q(app.GetKindDirectory(VFileKind::Workspace) + "BAD.WSP"),
                     &err),
              4);
    EXPECT_NE(err.find("bad.obj line 2"), std::string::npos) << err;

    ASSERT_EQ(RunCli(dir, "--export-obj " + Q(wsp) + " --out " + Q(dir.File("back.obj")), &err), 0)
        << err;
    std::ifstream in(dir.File("back.obj"));
    std::string text(std::istreambuf_iterator<char>(in), {});
    // Vertices come out in ring order, so the face 1 2 4 3 is now 1 2 3 4.
    EXPECT_NE(
        text.find(
            "o Wall\nv 0 0 0\nv 100 0 0\nv 100 0 100\nv 0 0 100\nusemtl TRI-WHITE\nf 1 2 3 4\n"),
        std::string::npos)
        << text;
    EXPECT_TRUE(FileExists(dir.File("back.mtl")));
}

} // namespace
