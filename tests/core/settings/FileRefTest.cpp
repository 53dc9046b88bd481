// Name resolution against the kind directories, Normalize and the application directory.
#include "model/FileRef.h"

#include "SettingsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Checks both directions between a name kept in a document and a path on disk: GetFilePath turns a
// kind and a name into a path, and Normalize cuts a chosen path back to the short name. The
// AppDirTest cases put their files below the directory that Root() names, so an expected path
// there is written as the root plus a relative part. The stream test needs no directory, because
// it stores and loads just the name. The Locate cases at the end settle which directory becomes
// the root in the first place.
struct PathCase {
    VFileKind kind;
    std::string name;
    std::string expectedBelowRoot; // "" means: expected is `absolute`
    std::string absolute;
};

TEST_F(AppDirTest, GetFilePathResolvesNamesOfEveryForm) {
    const PathCase cases[] = {
        {VFileKind::Render, "RENDER.RDR", "RENDER/RENDER.RDR", ""},
        {VFileKind::Texture, "PLAIN.JPG", "TEXTURE/PLAIN.JPG", ""},
        {VFileKind::Material, "SUB\\GOLD.MAT", "MATERIAL/SUB/GOLD.MAT", ""},
        {VFileKind::Material, "SUB/GOLD.MAT", "MATERIAL/SUB/GOLD.MAT", ""},
        // A drive letter names a file of the original platform: kept as written.
        {VFileKind::Material, "D:\\LIB\\STEEL.MAT", "", "D:\\LIB\\STEEL.MAT"},
        {VFileKind::Material, "/opt/lib/steel.mat", "", "/opt/lib/steel.mat"},
        {VFileKind::Environment, "", "", ""},
    };
    for (const PathCase& c : cases) {
        VFileRef ref(c.kind, c.name);
        // An empty expectedBelowRoot selects absolute, so the last row expects "": a reference
        // without a name resolves to no path at all, not to its kind directory.
        std::string expected =
            c.expectedBelowRoot.empty() ? c.absolute : Root() + c.expectedBelowRoot;
        EXPECT_EQ(ref.GetFilePath(*app), expected) << c.name;
    }
}

TEST_F(AppDirTest, KindDirectoriesAndDefaultNames) {
    EXPECT_EQ(VFileRef(VFileKind::Form).GetDirectory(*app), Root() + "FORM/");
    EXPECT_EQ(VFileRef(VFileKind::Form).GetFileName(), "FORM.FRM");
    EXPECT_EQ(VFileRef(VFileKind::Render).GetFileName(), "RENDER.RDR");
    EXPECT_EQ(VFileRef(VFileKind::Environment).GetFileName(), "ENVIRONM.ENV");
    EXPECT_EQ(VFileRef(VFileKind::Material).GetFileName(), "MATERIAL.MAT");
    // Texture has no default name, unlike the four kinds above, so a new texture reference starts
    // empty.
    EXPECT_EQ(VFileRef(VFileKind::Texture).GetFileName(), "");
    EXPECT_EQ(app->GetKindDirectory(VFileKind::Workspace), Root() + "WORKSPCE/");
    EXPECT_EQ(app->GetKindDirectory(VFileKind::Environment), Root() + "ENVIRONM/");
    // A root given without a closing slash gets one. Paths are formed as root plus "FORM/" and the
    // like, with no separator added between them.
    EXPECT_EQ(VAppDirectory("/x/y").GetRoot(), "/x/y/");
}

TEST_F(AppDirTest, MissingNamesFallBackToACaseInsensitiveMatchPerComponent) {
    WriteBelowRoot("MATERIAL/Sub/gold.mat", {1});
    // STEEL.MAT and steel.mat must exist side by side, so this test needs a file system that tells
    // case apart. For "Steel.Mat" neither is an exact match, and STEEL.MAT comes first because
    // capitals sort before small letters in byte order.
    WriteBelowRoot("MATERIAL/STEEL.MAT", {1});
    WriteBelowRoot("MATERIAL/steel.mat", {2});
    struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"SUB\\GOLD.MAT", "MATERIAL/Sub/gold.mat"},
        {"sub/Gold.Mat", "MATERIAL/Sub/gold.mat"},
        {"STEEL.MAT", "MATERIAL/STEEL.MAT"}, // exact names win
        {"steel.mat", "MATERIAL/steel.mat"},
        {"Steel.Mat", "MATERIAL/STEEL.MAT"}, // several matches: the first by name
        // The file does not exist in any case: the directory found is kept, the
        // rest as written (a new file goes into the existing directory).
        {"SUB/NEW.MAT", "MATERIAL/Sub/NEW.MAT"},
        {"NONE/NEW.MAT", "MATERIAL/NONE/NEW.MAT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VFileRef(VFileKind::Material, c.name).GetFilePath(*app), Root() + c.expected)
            << c.name;
    // The fallback also applies to absolute names.
    std::string upper = Root() + "MATERIAL/SUB/GOLD.MAT";
    EXPECT_EQ(VFileRef(VFileKind::Material, upper).GetFilePath(*app),
              Root() + "MATERIAL/Sub/gold.mat");
}

TEST_F(AppDirTest, NormalizeStripsTheKindDirectoryAndKeepsLetterCase) {
    // The link gives the kind directory a second spelling, base/link/MATERIAL. Comparing the text
    // of the two paths would not recognise it, yet x.mat must still be stored without its
    // directory.
    fs::create_directory_symlink(base / "app", base / "link");
    WriteBelowRoot("MATERIAL/x.mat", {1});
    struct {
        std::string chosen;
        std::string stored;
    } cases[] = {
        {Root() + "MATERIAL/STEEL.MAT", "STEEL.MAT"},
        {Root() + "MATERIAL/Sub/gold.mat", "Sub/gold.mat"},
        {"/other/steel.mat", "/other/steel.mat"},
        {"D:\\LIB\\STEEL.MAT", "D:\\LIB\\STEEL.MAT"},
        {"steel.mat", "steel.mat"},
        // The same directory reached through a symbolic link.
        {(base / "link" / "MATERIAL" / "x.mat").string(), "x.mat"},
        // Another directory that only differs in case is not the kind directory.
        {Root() + "material/x.mat", Root() + "material/x.mat"},
        {Root() + "RENDER/RENDER.RDR", Root() + "RENDER/RENDER.RDR"},
    };
    for (const auto& c : cases) {
        VFileRef ref(VFileKind::Material);
        ref.SetFileName(c.chosen);
        // Shortening is a step of its own after SetFileName, since it needs the application
        // directory to know which prefix belongs to the kind.
        ref.Normalize(*app);
        EXPECT_EQ(ref.GetFileName(), c.stored) << c.chosen;
    }
}

TEST(FileRefStream, TheNameIsOneStringWithoutVersion) {
    VFileRef ref(VFileKind::Material, "SUB\\GOLD.MAT");
    VMemoryFile file;
    {
        // The block ends the storing archive before the bytes are compared and the file is rewound
        // for loading.
        VArchiveStream ar(file, VArchiveStream::Mode::Store);
        ref.SerializeName(ar);
    }
    EXPECT_EQ(file.Bytes(), Bytes().String("SUB\\GOLD.MAT").data);
    file.Rewind();
    VFileRef back(VFileKind::Material);
    VArchiveStream ar(file, VArchiveStream::Mode::Load);
    back.SerializeName(ar);
    // The backslash survives the round trip: separators are converted when a path is resolved, not
    // when the name is stored.
    EXPECT_EQ(back.GetFileName(), "SUB\\GOLD.MAT");
}

// Adds nothing to AppDirTest; it gives the Locate cases their own suite name while they keep using
// base and Root().
class LocateTest : public AppDirTest {};

TEST_F(LocateTest, TheExecutableDirectoryWinsWhenItHoldsTheKindDirectories) {
    VAppDirectory located =
        VAppDirectory::Locate(Root(), (base / "data").string(), (base / "defaults").string());
    EXPECT_EQ(located.GetRoot(), Root());
    // Finding the kind directories beside the executable must end the search before anything is
    // created for the user.
    EXPECT_FALSE(fs::exists(base / "data"));
}

TEST_F(LocateTest, OtherwiseAPerUserDirectoryIsSeededFromTheInstalledDefaults) {
    fs::create_directories(base / "bin");
    fs::create_directories(base / "defaults" / "RENDER");
    fs::create_directories(base / "defaults" / "WORKSPCE" / "PREVIEW");
    // Each unnamed stream is destroyed at the end of its statement, which closes the file, so the
    // text is written before Locate runs.
    std::ofstream(base / "defaults" / "RENDER" / "RENDER.RDR") << "new";
    std::ofstream(base / "defaults" / "WORKSPCE" / "PREVIEW" / "A.WSP") << "a";
    fs::create_directories(base / "data" / "veltrax" / "RENDER");
    // RENDER.RDR now exists in both places, as "new" and as "mine", so the text read back shows
    // which one survived. A.WSP exists only in the defaults and shows that nested directories are
    // copied too.
    std::ofstream(base / "data" / "veltrax" / "RENDER" / "RENDER.RDR") << "mine";

    VAppDirectory located = VAppDirectory::Locate((base / "bin").string(), (base / "data").string(),
                                                  (base / "defaults").string());
    EXPECT_EQ(located.GetRoot(), (base / "data" / "veltrax").string() + "/");
    EXPECT_TRUE(VAppDirectory::HoldsKindDirectories(located.GetRoot()));
    std::ifstream kept(base / "data" / "veltrax" / "RENDER" / "RENDER.RDR");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "mine"); // the user's own file is never replaced
    EXPECT_TRUE(fs::exists(base / "data" / "veltrax" / "WORKSPCE" / "PREVIEW" / "A.WSP"));
}

} // namespace
