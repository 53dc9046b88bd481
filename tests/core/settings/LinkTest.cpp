// The file links: their stream record and loading with defaults when a file is unusable.
#include "model/Link.h"

#include "ProbeTexture.h"
#include "SettingsTestSupport.h"
#include "material/MaterialDoc.h"
#include "material/Noise.h"
#include "material/Random.h"
#include "material/TextureContext.h"
#include "model/LinkFileCache.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

namespace {

// Follows a link from its stored name to a loaded document: the name is resolved through the
// application directory, the file is read into a new document, and a failure produces one shell
// message and a document at its defaults. RenderFile makes valid render files that differ in
// width, so the width found after a load tells which file, if any, the link really read. Later
// cases add texture preparation through a texture context and a file cache shared between links.
std::vector<uint8_t> RenderFile(int16_t width) {
    CRenderDoc doc;
    doc.width = width;
    return doc.SaveToBytes();
}

TEST(LinkStream, ALinkIsJustItsFileName) {
    VRenderLink render;
    VEnvironmentLink environment;
    VMaterialLink material;
    material.SetFileName("SUB\\GOLD.MAT");
    VMemoryFile file;
    {
        VArchiveStream ar(file, VArchiveStream::Mode::Store);
        render.Serialize(ar);
        environment.Serialize(ar);
        material.Serialize(ar);
    }
    EXPECT_EQ(file.Bytes(),
              Bytes().String("RENDER.RDR").String("ENVIRONM.ENV").String("SUB\\GOLD.MAT").data);
    file.Rewind();
    VMaterialLink back;
    VArchiveStream ar(file, VArchiveStream::Mode::Load);
    // One link reads past the first two records, although they belong to a render and an
    // environment link. This works because a link's record is a bare string with no kind or
    // version in it.
    VRenderLink skip;
    skip.Serialize(ar);
    skip.Serialize(ar);
    back.Serialize(ar);
    EXPECT_EQ(back.GetFileName(), "SUB\\GOLD.MAT");
}

TEST_F(AppDirTest, LoadReadsTheLinkedDocument) {
    WriteBelowRoot("RENDER/RENDER.RDR", RenderFile(640));
    VRenderLink link;
    EXPECT_EQ(link.GetDocument(), nullptr);
    EXPECT_EQ(link.Load(*app, shell), VLinkLoadResult::Loaded);
    // Stops the test here if there is no document, since the next line dereferences the pointer.
    ASSERT_NE(GetRenderDoc(link), nullptr);
    EXPECT_EQ(GetRenderDoc(link)->width, 640);
    EXPECT_TRUE(shell.messages.empty());
    link.Release();
    EXPECT_EQ(link.GetDocument(), nullptr);
    link.Release(); // nothing loaded: harmless
    EXPECT_EQ(link.GetDocument(), nullptr);
}

TEST_F(AppDirTest, AMissingFileShowsTheMessageOnceAndLeavesDefaults) {
    VRenderLink render;
    VEnvironmentLink environment;
    VMaterialLink material;
    material.SetFileName("SUB\\GONE.MAT");
    // links and paths are matched by index, so both must keep the same order.
    VLink* links[] = {&render, &environment, &material};
    const std::string paths[] = {Root() + "RENDER/RENDER.RDR", Root() + "ENVIRONM/ENVIRONM.ENV",
                                 Root() + "MATERIAL/SUB/GONE.MAT"};
    for (int i = 0; i < 3; ++i) {
        // Cleared for each link, so that the size check below counts the messages of a single
        // Load.
        shell.messages.clear();
        EXPECT_EQ(links[i]->Load(*app, shell), VLinkLoadResult::Missing);
        ASSERT_EQ(shell.messages.size(), 1u);
        // The message shows the resolved path, not the stored name: "SUB\\GONE.MAT" appears as
        // MATERIAL/SUB/GONE.MAT below the root.
        EXPECT_EQ(shell.messages[0].text, "Unable to load " + paths[i] + ".  Using defaults.");
        EXPECT_EQ(shell.messages[0].icon, VMessageIcon::Exclamation);
        // Even a failed load leaves a document, so callers can go on without checking for null.
        ASSERT_NE(links[i]->GetDocument(), nullptr);
    }
    EXPECT_EQ(GetRenderDoc(render)->SaveToBytes(), CRenderDoc().SaveToBytes());
    EXPECT_EQ(GetEnvironment(environment)->SaveToBytes(), CEnvironment().SaveToBytes());
    EXPECT_EQ(GetMaterial(material)->SaveToBytes(), CMaterialDoc().SaveToBytes());
}

TEST_F(AppDirTest, AnEmptyNameFailsWithTheEmptyPathInTheMessage) {
    VEnvironmentLink link;
    link.SetFileName("");
    EXPECT_EQ(link.Load(*app, shell), VLinkLoadResult::Missing);
    ASSERT_EQ(shell.messages.size(), 1u);
    // An empty name resolves to an empty path, which leaves the full stop directly after the
    // space.
    EXPECT_EQ(shell.messages[0].text, "Unable to load .  Using defaults.");
}

// A damaged file used to leave Load with a stream error and end the application; the
// caller now gets a message and a document at its defaults, never half a file.
TEST_F(AppDirTest, ADamagedFileIsReportedAndReplacedByDefaults) {
    std::vector<uint8_t> truncated = RenderFile(640);
    truncated.resize(8); // width read, the rest missing
    // The three-byte files hold the version word 1 and half of the next word. The version is
    // accepted and the data then runs out, which is damage; a different version number would
    // quietly give defaults instead. The rows follow the order of links below.
    struct {
        std::string file;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"RENDER/RENDER.RDR", truncated},
        {"MATERIAL/MATERIAL.MAT", {1, 0, 1}},
        {"ENVIRONM/ENVIRONM.ENV", {1, 0, 1}},
    };
    for (const auto& c : cases)
        WriteBelowRoot(c.file, c.bytes);

    VRenderLink render;
    VMaterialLink material;
    VEnvironmentLink environment;
    VLink* links[] = {&render, &material, &environment};
    for (int i = 0; i < 3; ++i) {
        shell.messages.clear();
        EXPECT_EQ(links[i]->Load(*app, shell), VLinkLoadResult::Damaged);
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_EQ(shell.messages[0].text, "Unable to load " + Root() + cases[i].file +
                                              ".  Unexpected file format.  Using defaults.");
    }
    // The truncated file did contain the width 640, so finding the default 160 shows that the
    // partly read document was thrown away.
    EXPECT_EQ(GetRenderDoc(render)->width, 160);
    EXPECT_TRUE(GetMaterial(material)->textures.empty());
    EXPECT_EQ(GetEnvironment(environment)->shadows, 0);
}

TEST_F(AppDirTest, NamesWrittenInAnotherCaseStillLoad) {
    WriteBelowRoot("RENDER/Hi/big.rdr", RenderFile(1024));
    VRenderLink link;
    link.SetFileName("HI\\BIG.RDR");
    EXPECT_EQ(link.Load(*app, shell), VLinkLoadResult::Loaded);
    EXPECT_EQ(GetRenderDoc(link)->width, 1024);
}

TEST_F(AppDirTest, TheMaterialLinkPreparesAndReleasesItsTextures) {
    CMaterialDoc source;
    for (int i = 0; i < 2; ++i)
        source.textures.push_back(std::make_unique<VProbeTexture>());
    WriteBelowRoot("MATERIAL/MATERIAL.MAT", source.SaveToBytes());

    VRandom random;
    VNoise noise(random);
    VTextureContext context{*app, shell, noise};
    // The counters are static and shared by all probes, so they are reset to keep probes used
    // elsewhere out of the totals.
    VProbeTexture::preparedCount = VProbeTexture::releasedCount = 0;
    VMaterialLink link;
    // This overload takes a texture context and prepares the textures after reading, once for each
    // of the two probes in the file.
    ASSERT_EQ(link.Load(context), VLinkLoadResult::Loaded);
    EXPECT_EQ(VProbeTexture::preparedCount, 2);
    EXPECT_EQ(VProbeTexture::releasedCount, 0);
    link.Release();
    EXPECT_EQ(VProbeTexture::releasedCount, 2);
    EXPECT_EQ(GetMaterial(link), nullptr);
    // A second Release finds no document, so the count stays at 2 and no texture is released
    // twice.
    link.Release();
    EXPECT_EQ(VProbeTexture::releasedCount, 2);

    // A material that cannot be read prepares nothing and has nothing to release.
    VMaterialLink missing;
    missing.SetFileName("GONE.MAT");
    EXPECT_EQ(missing.Load(context), VLinkLoadResult::Missing);
    missing.Release();
    // The totals are unchanged from above: the default material that replaces the missing file has
    // no textures.
    EXPECT_EQ(VProbeTexture::preparedCount, 2);
    EXPECT_EQ(VProbeTexture::releasedCount, 2);
}

TEST_F(AppDirTest, LoadAlwaysStartsFromANewDocument) {
    WriteBelowRoot("RENDER/RENDER.RDR", RenderFile(640));
    VRenderLink link;
    link.Load(*app, shell);
    // Changes only the document in memory. The second Load must discard this 2 and read 640 from
    // the file again.
    GetRenderDoc(link)->width = 2;
    link.Load(*app, shell);
    EXPECT_EQ(GetRenderDoc(link)->width, 640);
}

TEST_F(AppDirTest, LinksSharingACacheReadEachFileOnceAndEachReportsItsFailure) {
    WriteBelowRoot("RENDER/RENDER.RDR", RenderFile(640));
    std::vector<uint8_t> truncated = RenderFile(640);
    truncated.resize(8);
    WriteBelowRoot("RENDER/BAD.RDR", truncated);
    VLinkFileCache files;
    VRenderLink first, second, missing, damaged;
    missing.SetFileName("GONE.RDR");
    damaged.SetFileName("BAD.RDR");
    EXPECT_EQ(first.Load(*app, shell, &files), VLinkLoadResult::Loaded);
    // The file on disk now says 320, so the 640 found through the second link can only come from
    // the cache.
    WriteBelowRoot("RENDER/RENDER.RDR", RenderFile(320)); // read already: not again
    EXPECT_EQ(second.Load(*app, shell, &files), VLinkLoadResult::Loaded);
    EXPECT_EQ(GetRenderDoc(second)->width, 640);
    EXPECT_TRUE(shell.messages.empty());
    // Every link whose file is missing or damaged says so, as without the cache.
    for (int i = 0; i < 2; ++i) {
        // Two rounds of missing, then damaged, give four messages in the order gone, bad, gone,
        // bad, which is why odd indexes below expect bad.
        EXPECT_EQ(missing.Load(*app, shell, &files), VLinkLoadResult::Missing);
        EXPECT_EQ(damaged.Load(*app, shell, &files), VLinkLoadResult::Damaged);
    }
    const std::string gone = LinkMissingMessage(missing.GetFilePath(*app));
    const std::string bad = LinkDamagedMessage(damaged.GetFilePath(*app));
    // Must stop the test on a wrong count, because the loop below indexes four messages.
    ASSERT_EQ(shell.messages.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(shell.messages[i].text, i % 2 ? bad : gone);
}

TEST(Link, SetFromCopiesTheFileName) {
    VMaterialLink link;
    VFileRef chosen(VFileKind::Material, "Sub/gold.mat");
    link.SetFrom(chosen);
    EXPECT_EQ(link.GetFileName(), "Sub/gold.mat");
    // A plain VLink has no file name to set, so SetFrom leaves it unchanged and its path stays
    // empty whatever the root is.
    VLink base;
    base.SetFrom(chosen); // names no file: nothing to take
    EXPECT_EQ(base.GetFilePath(VAppDirectory("/x")), "");
}

} // namespace
