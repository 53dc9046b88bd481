// veltrax-render against hostile paths: output names, special files, links planted beside
// the picture, concurrent renders, clamped sizes, damaged settings and small disks.
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "material/BitmapTexture.h"
#include "material/MaterialDoc.h"
#include "model/AppDirectory.h"
#include "model/Layer.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "render/image/Image.h"
#include "render/image/JpegFile.h"
#include "render/settings/RenderDoc.h"
#include "tests/TempDir.h"
#include "tests/core/cli/CliRunner.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the renders
// inherit the test's environment.
extern char** environ;

namespace {

using namespace clitest;
namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the file is complete before the next
// line of a test runs.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// Decodes the picture at path; its size, or 0 x 0 when it is no whole picture.
VImageSize WholePictureSize(const std::string& path) {
    // Both conditions count: a decoder can return pixels for a picture that was cut short and
    // report the damage separately.
    VJpegCheck check = CheckJpegFile(path);
    if (!check.decoded || !check.damage.empty()) return {};
    return check.size;
}

TEST(FileSafetyCli, HostileOutputPathsAreRefusedOrLeftAlone) {
    VTempDir dir;
    // The target of the link planted as Z.DMP. Its text shows afterwards whether a render wrote
    // through the link.
    WriteText(dir.File("victim.txt"), "precious");
    fs::create_directory(dir.path / "dir.jpg");
    ASSERT_EQ(::mkfifo(dir.File("fifo.jpg").c_str(), 0600), 0);
    // A device reached through a name with a proper picture extension, so the extension check
    // alone does not stop it.
    fs::create_symlink("/dev/null", dir.path / "device.jpg");
    fs::create_symlink(dir.File("victim.txt"), dir.path / "Z.DMP"); // planted beside Z.jpg
    fs::create_symlink(dir.File("dir.jpg"), dir.path / "K.DMP");    // kept dump onto a dir
    WriteText(dir.File("X.DMP"), "the user's own dump");            // beside X.jpg, no --keep-dump
    WriteText(dir.File("R.DMP"), "an older dump");                  // replaced by --keep-dump
    struct Case {
        std::string args;
        // The table expects 2 for a name refused by its extension, 1 for a place that cannot take
        // the picture or its kept dump, and 0 for a finished render.
        int exitCode;
    };
    const Case cases[] = {
        {"--out " + Q(dir.File("Y.DMP")), 2},
        {"--out " + Q(dir.File("Y.bmp")), 2},
        {"--out " + Q(dir.File("Y.WSP")), 2},
        {"--out " + Q(dir.File("noextension")), 2},
        {"--out " + Q(dir.File("dir.jpg")), 1},
        {"--out " + Q(dir.File("fifo.jpg")), 1},
        {"--out " + Q(dir.File("device.jpg")), 1},
        {"--out " + Q(dir.File("missing/p.jpg")), 1},
        {"--out " + Q(dir.File("K.jpg")) + " --keep-dump", 1},
        {"--out " + Q(dir.File("Z.jpg")), 0},
        {"--out " + Q(dir.File("X.JPG")), 0},
        {"--out " + Q(dir.File("R.jpeg")) + " --keep-dump", 0},
    };
    for (const Case& c : cases) {
        // The time limit turns a render that blocks on the FIFO into exit code 124, so the test
        // fails instead of hanging.
        CliRun r = RunRender(dir, Q(kDemo) + " --size 24x18 " + c.args, 60);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        // Checked after every run, because a refused render must clean up just as a finished one
        // does.
        EXPECT_TRUE(TempFilesIn(dir.path).empty()) << c.args;
    }
    EXPECT_EQ(Slurp(dir.File("victim.txt")), "precious");
    // Links must still be links: neither followed, as the victim's text shows, nor replaced by a
    // dump.
    EXPECT_TRUE(fs::is_symlink(dir.path / "Z.DMP"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "K.DMP"));
    // Rendering X.JPG without --keep-dump must leave a dump of the same stem alone, since it
    // belongs to the user.
    EXPECT_EQ(Slurp(dir.File("X.DMP")), "the user's own dump");
    EXPECT_TRUE(fs::is_fifo(dir.path / "fifo.jpg"));
    EXPECT_TRUE(fs::is_directory(dir.path / "dir.jpg"));
    EXPECT_FALSE(fs::exists(dir.path / "Y.DMP"));
    EXPECT_EQ(WholePictureSize(dir.File("Z.jpg")), (VImageSize{24, 18}));
    EXPECT_EQ(WholePictureSize(dir.File("X.JPG")), (VImageSize{24, 18}));
    // Four bytes and three for each of the 24 x 18 = 432 pixels make 1300. The older text was 13
    // bytes long, so the size proves that it was replaced.
    EXPECT_EQ(fs::file_size(dir.path / "R.DMP"), 4u + 3u * 24u * 18u);
    EXPECT_FALSE(fs::exists(dir.path / "K.jpg")); // refused before the render
}

// A FIFO of every kind the program reads, named directly or reached through a workspace,
// never stalls it: it is refused (exit 3) or reported and skipped, in bounded time.
TEST(FileSafetyCli, FifosOfEveryKindAreRefusedInBoundedTime) {
    VTempDir dir;
    for (const char* name : {"F.WSP", "F.FRM", "F.RDR", "F.ENV", "F.MAT", "F.JPG", "F.DMP"}) {
        ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0);
        // No process writes to these FIFOs, so a plain open would wait forever; the limit of 20
        // seconds turns that into exit code 124.
        CliRun r = RunRender(dir, "--info " + Q(dir.File(name)), 20);
        EXPECT_EQ(r.exitCode, 3) << name << "\n" << r.err;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
    // The same refusal without --info: the workspace is the one file a render cannot go on
    // without.
    CliRun render = RunRender(dir, Q(dir.File("F.WSP")), 20);
    EXPECT_EQ(render.exitCode, 3) << render.err;

    // Settings, environment, a form file, a material and a texture picture as FIFOs.
    CopyInstallation(dir);
    for (const char* file : {"RENDER/DEMO.RDR", "ENVIRONM/DEMO.ENV", "FORM/DEMOCONE.FRM",
                             "MATERIAL/DEMOGLAS.MAT", "TEXTURE/F.JPG"}) {
        // mkfifo fails on a name that is taken, so the copied file goes first. Removing a name
        // that does not exist is no error.
        fs::remove(dir.path / file);
        ASSERT_EQ(::mkfifo(dir.File(file).c_str(), 0600), 0) << file;
    }
    // Rewrites the floor material so that its only texture names the FIFO. The picture is then
    // reached in steps, from workspace to material to texture.
    CMaterialDoc floor;
    auto texture = std::make_unique<VBitmapTexture>();
    texture->imageFile.SetFileName("F.JPG");
    floor.textures.push_back(std::move(texture));
    WriteFileAtomically(dir.File("MATERIAL/DEMOFLR.MAT"), floor.SaveToBytes());
    CliRun linked = RunRender(
        dir, Q(dir.File("WORKSPCE/DEMO.WSP")) + " --size 16x12 --out " + Q(dir.File("p.jpg")), 30);
    // Unlike the workspace itself, files it links to are not fatal: the render finishes, and the
    // loop below wants each of them named in the error output.
    EXPECT_EQ(linked.exitCode, 0) << linked.err;
    for (const char* name : {"DEMO.RDR", "DEMO.ENV", "DEMOCONE.FRM", "DEMOGLAS.MAT", "F.JPG"})
        EXPECT_NE(linked.err.find(name), std::string::npos) << name << "\n" << linked.err;
    CliRun info = RunRender(dir, "--info " + Q(dir.File("WORKSPCE/DEMO.WSP")), 20);
    EXPECT_EQ(info.exitCode, 0) << info.err;

    // An OBJ model or its MTL file as a FIFO; an export onto a FIFO writes neither file.
    ASSERT_EQ(::mkfifo(dir.File("F.obj").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.File("F.mtl").c_str(), 0600), 0);
    // A regular model with one triangle whose material library is the FIFO, so its refusal can
    // only come from the second file.
    WriteText(dir.File("M.obj"), "mtllib F.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    for (const char* model : {"F.obj", "M.obj"}) {
        CliRun r = RunRender(
            dir, "--import-obj " + Q(dir.File(model)) + " --out " + Q(dir.File("WORKSPCE/NEW.WSP")),
            20);
        EXPECT_EQ(r.exitCode, 3) << model << "\n" << r.err;
    }
    // The export writes a model and a material file. With the model's place taken by a FIFO,
    // out.mtl must not be left behind on its own.
    ASSERT_EQ(::mkfifo(dir.File("out.obj").c_str(), 0600), 0);
    CliRun exported = RunRender(dir,
                                "--export-obj " + Q(dir.File("WORKSPCE/DEMO.WSP")) + " --out " +
                                    Q(dir.File("out.obj")),
                                20);
    EXPECT_EQ(exported.exitCode, 1) << exported.err;
    EXPECT_FALSE(fs::exists(dir.path / "out.mtl"));
    // Both imports above failed, so neither may have left a workspace.
    EXPECT_FALSE(fs::exists(dir.path / "WORKSPCE/NEW.WSP"));
}

TEST(FileSafetyCli, TwoRendersOfOnePictureBothFinishAndOneWholePictureLands) {
    VTempDir dir;
    std::string picture = dir.File("C.jpg");
    // RunRender waits for its program to end, so it cannot make two renders overlap. Spawning
    // returns at once with the process id, and the caller must wait for it.
    auto spawn = [&](const char* size, const std::string& err) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the child's error output to a file of its own, so the messages of the two renders
        // do not mix.
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> args = {kBinary,  kDemo, "--out",     picture,
                                         "--size", size,  "--threads", "2"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // The list must end in a null pointer. Its entries point into `args`, which therefore must
        // not change between here and the spawn.
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, kBinary.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    };
    // Several rounds vary the timing, and from the second on the picture already exists, so
    // replacing it is tested too.
    for (int round = 0; round < 3; ++round) {
        pid_t a = spawn("320x240", dir.File("a.txt"));
        pid_t b = spawn("300x200", dir.File("b.txt"));
        int statusA = 0, statusB = 0;
        waitpid(a, &statusA, 0);
        waitpid(b, &statusB, 0);
        // An exit code exists only for a process that ended by itself; one killed by a signal
        // fails here.
        ASSERT_TRUE(WIFEXITED(statusA) && WIFEXITED(statusB));
        EXPECT_EQ(WEXITSTATUS(statusA), 0) << Slurp(dir.File("a.txt"));
        EXPECT_EQ(WEXITSTATUS(statusB), 0) << Slurp(dir.File("b.txt"));
        VImageSize landed = WholePictureSize(picture);
        // The sizes differ so that the file tells which render landed last. A mixture of both
        // would be damaged, which WholePictureSize gives as 0 x 0.
        EXPECT_TRUE(landed == (VImageSize{320, 240}) || landed == (VImageSize{300, 200}))
            << landed.width << " x " << landed.height;
        EXPECT_TRUE(TempFilesIn(dir.path).empty());
    }
}

TEST(FileSafetyCli, ImpossibleSizesAreRefusedOrReported) {
    VTempDir dir;
    // Both sides must lie in 2 .. 30000. 1x40 and 40x1 test each side alone, and 30001x2 is one
    // past the upper end.
    for (const char* size : {"1x1", "1x40", "40x1", "0x0", "30001x2"}) {
        CliRun r = RunRender(dir, Q(kDemo) + " --size " + size + " --out " + Q(dir.File("s.jpg")));
        EXPECT_EQ(r.exitCode, 2) << size;
    }
    CopyInstallation(dir);
    CRenderDoc settings;
    // The same kind of impossible size, but from a settings file. There it is brought into range
    // with a warning, where the command line refuses it.
    settings.width = 0;
    settings.height = -1; // 65535 as stored
    settings.autoDisplayRender = 0;
    WriteFileAtomically(dir.File("RENDER/DEMO.RDR"), settings.SaveToBytes());
    // No --size here, since it would take the place of the very values under test.
    CliRun clamped =
        RunRender(dir, Q(dir.File("WORKSPCE/DEMO.WSP")) + " --out " + Q(dir.File("c.jpg")));
    EXPECT_EQ(clamped.exitCode, 0) << clamped.err;
    EXPECT_NE(clamped.err.find("warning: " + dir.File("RENDER/DEMO.RDR") +
                               ": Width 0 is outside 2 .. 30000; the render uses 2."),
              std::string::npos)
        << clamped.err;
    EXPECT_NE(clamped.err.find("Height -1 is outside 2 .. 30000; the render uses 2."),
              std::string::npos);
    // Both sides end at the lower limit, even the height that reads as a large number when taken
    // without its sign.
    EXPECT_EQ(WholePictureSize(dir.File("c.jpg")), (VImageSize{2, 2}));
}

// A pixel ratio that is no positive number makes a damaged settings file: the defaults,
// with the message, in a render; exit 4 for --info.
TEST(FileSafetyCli, PixelRatiosThatAreNoPositiveNumberMakeADamagedFile) {
    VTempDir dir;
    CopyInstallation(dir);
    // NaN is the tricky one: every comparison with it is false, so a check that only rejects
    // values of 0 or less would let it pass.
    for (double ratio : {std::nan(""), HUGE_VAL, -HUGE_VAL, 0.0, -1.0}) {
        CRenderDoc settings;
        settings.pixelRatio = ratio;
        WriteFileAtomically(dir.File("RENDER/DEMO.RDR"), settings.SaveToBytes());
        CliRun info = RunRender(dir, "--info " + Q(dir.File("RENDER/DEMO.RDR")));
        EXPECT_EQ(info.exitCode, 4) << ratio;
        // The size is given because the damaged file's own settings are dropped for the defaults;
        // this keeps the render small whatever they are.
        CliRun r = RunRender(dir, Q(dir.File("WORKSPCE/DEMO.WSP")) + " --out " +
                                      Q(dir.File("r.jpg")) + " --size 8x6");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("Unable to load " + dir.File("RENDER/DEMO.RDR") +
                             ".  Unexpected file format.  Using defaults."),
                  std::string::npos)
            << ratio << ": " << r.err;
    }
}

// A picture cut short is a damaged file for --info (exit 4, the problem named), whatever the
// length it was cut to; the whole picture is summarised.
TEST(FileSafetyCli, InfoSaysATruncatedPictureIsDamaged) {
    VTempDir dir;
    // The program makes its own sample, so the cuts below start from a picture known to be whole.
    ASSERT_EQ(RunRender(dir, Q(kDemo) + " --size 64x48 --out " + Q(dir.File("P.JPG"))).exitCode, 0);
    const std::string whole = Slurp(dir.File("P.JPG"));
    struct Case {
        size_t length;
        const char* problem;
    };
    // Two bytes are just the start marker, 300 end before the scan begins, half ends within the
    // picture data, and two less than the whole removes only the end marker.
    const Case cases[] = {
        {0, "Empty input file"},
        {2, "JPEG datastream contains no image"},
        {300, "Invalid JPEG file structure: missing SOS marker"},
        {whole.size() / 2, "Premature end of JPEG file"},
        {whole.size() - 2, "Premature end of JPEG file"},
    };
    for (const Case& c : cases) {
        WriteText(dir.File("CUT.JPG"), whole.substr(0, c.length));
        CliRun r = RunRender(dir, "--info " + Q(dir.File("CUT.JPG")) + " --json");
        EXPECT_EQ(r.exitCode, 4) << c.length << ": " << r.err;
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << c.length << ": " << r.err;
        // A failure must print nothing on stdout, or a caller that parses the JSON would be given
        // part of a summary.
        EXPECT_TRUE(r.out.empty()) << c.length;
    }
    CliRun r = RunRender(dir, "--info " + Q(dir.File("P.JPG")) + " --json");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The uncut file must pass the same check, with the width it was rendered at.
    EXPECT_EQ(nlohmann::json::parse(r.out)["width"], 64) << r.out;
}

TEST(FileSafetyCli, FilesOverTheDocumentLimitAreSaidToBeTooLarge) {
    VTempDir dir;
    for (const char* name : {"BIG.WSP", "BIG.FRM", "BIG.RDR", "BIG.MAT"}) {
        int fd = ::open(dir.File(name).c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // One byte over is the smallest size that must be refused.
        ASSERT_EQ(::ftruncate(fd, off_t(kMaxDocumentFileSize) + 1), 0); // sparse: no disk used
        ::close(fd);
        CliRun r = RunRender(dir, "--info " + Q(dir.File(name)));
        EXPECT_EQ(r.exitCode, 3) << name;
        // The user is to learn the real reason, the size, and not that the file is damaged or of a
        // wrong format.
        EXPECT_NE(r.err.find("larger than 512 MiB"), std::string::npos) << r.err;
        fs::remove(dir.path / name);
    }
}

// Names from old files are 8-bit text with quotes and control characters; the JSON summary
// is valid UTF-8 and holds them, read as Windows-1252.
TEST(FileSafetyCli, InfoJsonIsValidUtf8ForEightBitNames) {
    VTempDir dir;
    // The byte E9 followed by a space is not valid UTF-8, so the name must be read as 8-bit text.
    // Bytes 80 and 9F are control codes in Latin-1 but printable in Windows-1252, so they show
    // which table was used.
    const std::string name = std::string("Caf\xE9 \"q\" \\ \x01\x1F\x7F \x80\x9F\xFF", 18);
    CRenderDoc settings;
    settings.name = name;
    WriteFileAtomically(dir.File("N.RDR"), settings.SaveToBytes());
    CliRun r = RunRender(dir, "--info " + Q(dir.File("N.RDR")) + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json parsed;
    // The parser rejects text that is not valid UTF-8, so parsing at all is part of the check.
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(r.out)) << r.out;
    // E9 becomes U+00E9, 80 becomes U+20AC, 9F becomes U+0178 and FF becomes U+00FF, while quotes,
    // backslash and control characters come back unchanged.
    EXPECT_EQ(parsed["values"]["name"].get<std::string>(),
              "Caf\u00E9 \"q\" \\ \x01\x1F\x7F \u20AC\u0178\u00FF");
    // UTF-8 names (written by this system) stay as they are.
    settings.name = "Gr\u00FC\u00DFe";
    WriteFileAtomically(dir.File("N.RDR"), settings.SaveToBytes());
    r = RunRender(dir, "--info " + Q(dir.File("N.RDR")) + " --json");
    // Converting this name again would turn each two-byte letter into two characters.
    EXPECT_EQ(nlohmann::json::parse(r.out)["values"]["name"].get<std::string>(), "Gr\u00FC\u00DFe");
}

// A workspace may read files from anywhere; --info names each one outside its installation,
// of every kind, in its text and in its JSON.
TEST(FileSafetyCli, InfoListsFilesAWorkspaceReadsFromOutsideTheInstallation) {
    VTempDir dir;
    CopyInstallation(dir);
    // A directory beside the installation, reached by ".." from its kind directories.
    struct Beside {
        fs::path path;
        // Runs even when an ASSERT leaves the test early; the directory lies beside the temporary
        // one, not in it. The error code keeps remove_all from throwing out of a destructor.
        ~Beside() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } elsewhere{dir.path.string() + "-elsewhere"};
    fs::create_directory(elsewhere.path);
    // From a kind directory the first \"..\" is the installation and the second its parent. With
    // /tmp/t as the installation, /tmp/t/FORM/../../t-elsewhere/ is /tmp/t-elsewhere/.
    const std::string up = "../../" + elsewhere.path.filename().string() + "/";
    fs::copy(dir.path / "RENDER/DEMO.RDR", elsewhere.path / "S.RDR");
    fs::copy(dir.path / "MATERIAL/DEMOGLAS.MAT", elsewhere.path / "M.MAT");
    CMaterialDoc floor;
    auto texture = std::make_unique<VBitmapTexture>();
    // The test never makes this picture: the list goes by the name a material holds.
    texture->imageFile.SetFileName("../../elsewhere/WALL.JPG");
    floor.textures.push_back(std::move(texture));
    WriteFileAtomically(dir.File("MATERIAL/DEMOFLR.MAT"), floor.SaveToBytes());
    // The installation's own workspace reads only the texture from elsewhere.
    CliRun demo = RunRender(dir, "--info " + Q(dir.File("WORKSPCE/DEMO.WSP")) + " --json");
    EXPECT_EQ(nlohmann::json::parse(demo.out)["files_outside_installation"].size(), 1u);
    {
        // The settings by an absolute name, a form and a material climbing out with "..".
        VAppDirectory app(dir.path.string());
        VNewRootCounters counters;
        CVeltraxDoc workspace(app, counters);
        VRecordingShell shell;
        ASSERT_TRUE(workspace.OnOpenDocument(dir.File("WORKSPCE/DEMO.WSP"), shell));
        workspace.RenderSettings().SetFileName((elsewhere.path / "S.RDR").string());
        bool formMoved = false, materialMoved = false;
        for (VDrawable* d : workspace.Roots()) {
            // The roots can hold other drawables, so the class is checked before the cast.
            if (!d->IsKindOf(VObject::classInfo)) continue;
            auto* form = static_cast<VObject*>(d);
            // The first form with a file name is moved; a different visit gives a form with layers
            // the outside material, so the two changes fall on separate turns of the loop.
            if (!formMoved && !form->GetFileName().empty()) {
                fs::copy(form->GetFilePath(app), elsewhere.path / "F.FRM");
                form->SetFileName(up + "F.FRM");
                formMoved = true;
            } else if (!materialMoved && !form->Layers().IsEmpty()) {
                static_cast<VLayer*>(*form->Layers().begin())->Material().SetFileName(up + "M.MAT");
                materialMoved = true;
            }
        }
        // If the demo had no fitting forms, the lists below would fail for a misleading reason, so
        // this is settled first.
        ASSERT_TRUE(formMoved && materialMoved);
        ASSERT_TRUE(workspace.OnSaveDocument(dir.File("WORKSPCE/OUT.WSP"), shell));
    }
    // A save keeps only a form's file name (the form is written into FORM); a workspace
    // from elsewhere may name any path. Its strings are stored after a length byte.
    std::string bytes = Slurp(dir.File("WORKSPCE/OUT.WSP"));
    const std::string formName = up + "F.FRM";
    // The byte 05 is the length of F.FRM. The literal is split because a hex escape takes every
    // hex digit that follows, and the F would become part of the number.
    const size_t at = bytes.find("\x05"
                                 "F.FRM");
    ASSERT_NE(at, std::string::npos);
    // The longer name must still fit the single length byte.
    ASSERT_LT(formName.size(), 255u);
    // Six bytes go, the old length and its five characters; the new length and the longer name
    // take their place.
    bytes.replace(at, 6, char(formName.size()) + formName);
    WriteText(dir.File("WORKSPCE/OUT.WSP"), bytes);
    CliRun json = RunRender(dir, "--info " + Q(dir.File("WORKSPCE/OUT.WSP")) + " --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::set<std::string> outside;
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    // Only the kind and the bare file name are compared, as the directories change with each
    // temporary path. A set makes the order of the list irrelevant.
    for (const auto& entry : parsed["files_outside_installation"])
        outside.insert(entry["kind"].get<std::string>() + " " + FileNameOfPath(entry["path"]));
    EXPECT_EQ(outside, (std::set<std::string>{"render settings S.RDR", "form F.FRM",
                                              "material M.MAT", "texture picture WALL.JPG"}))
        << json.out;
    CliRun text = RunRender(dir, "--info " + Q(dir.File("WORKSPCE/OUT.WSP")));
    EXPECT_NE(text.out.find("files_outside_installation:"), std::string::npos);
    for (const char* name :
         {"-elsewhere/S.RDR", "-elsewhere/F.FRM", "-elsewhere/M.MAT", "elsewhere/WALL.JPG"})
        EXPECT_NE(text.out.find(name), std::string::npos) << name << "\n" << text.out;
}

} // namespace

namespace {
/// The files in directory that process pid holds open (by the targets of its descriptors).
std::vector<std::string> OpenFilesIn(pid_t pid, const fs::path& directory) {
    std::vector<std::string> held;
    std::error_code ec;
    // With the error code, a process that is already gone gives an empty list instead of an
    // exception.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::string target = fs::read_symlink(fd.path(), ec).string();
        // The slash after the directory keeps a neighbour such as /tmp/t-elsewhere from matching
        // /tmp/t.
        if (target.rfind(directory.string() + "/", 0) == 0) held.push_back(target);
    }
    return held;
}

// A render killed while it traces leaves nothing: its dump had no name (where the file
// system allows that); otherwise the next save into that directory removes it.
TEST(FileSafetyCli, ARenderKilledWhileItTracesLeavesNoDump) {
    VTempDir dir;
    // A large picture on one thread, so that the render is still busy when it is killed.
    std::vector<std::string> args = {kBinary,  kDemo,       "--out",     dir.File("big.jpg"),
                                     "--size", "3000x2000", "--threads", "1"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Errors go to /dev/null and not to a file in the directory, which must be empty at the end.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, kBinary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::vector<std::string> held;
    // Asks every 25 ms, for up to 400 tries or about 10 seconds, until the render holds a file
    // open beside its picture.
    for (int i = 0; i < 400 && held.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        held = OpenFilesIn(pid, dir.path);
    }
    // Gives the render time to get past creating the dump and into its work before it is killed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(held.size(), 1u) << "the render's dump beside its picture";
    // Linux adds this ending to the link of an open file that has no name in any directory.
    const bool unnamed = held[0].find(" (deleted)") != std::string::npos;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (unnamed) {
        // The system frees a nameless file when its last descriptor closes, and the wait above
        // ensures that the process has ended by now.
        EXPECT_TRUE(fs::is_empty(dir.path)) << "the dump went with its render";
    } else {
        // Here the dump had a name, so the kill leaves it behind. The next render saves a
        // different picture into the same directory and must still remove it.
        ASSERT_EQ(TempFilesIn(dir.path).size(), 1u);
        EXPECT_EQ(TempFilesIn(dir.path)[0].rfind(".big.jpg.veltrax-dump-", 0), 0u);
        CliRun next = RunRender(dir, Q(kDemo) + " --size 8x6 --out " + Q(dir.File("small.jpg")));
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_TRUE(TempFilesIn(dir.path).empty());
    }
    // The picture gets its name only when the render is done, so a killed one must not leave even
    // a partial file there.
    EXPECT_FALSE(fs::exists(dir.path / "big.jpg"));
}
} // namespace
