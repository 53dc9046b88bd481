// The build lays out the installation tree beside the binaries with the default files.
#include "material/MaterialDoc.h"
#include "model/Link.h"
#include "render/settings/DefaultSettingsFiles.h"
#include "render/settings/Environment.h"
#include "render/settings/RenderDoc.h"

#include "SettingsTestSupport.h"
#include "framework/FileServices.h"

namespace {

// Ties the installed default files to the code: the render and environment files in the build tree
// must equal, byte for byte, what newly constructed documents save, and links with default names
// must load freshly written defaults without a message.
TEST(InstallTree, TheBuildTreeIsAnApplicationDirectoryWithTheDefaultFiles) {
    VAppDirectory app(VELTRAX_BINARY_DIR);
    ASSERT_TRUE(VAppDirectory::HoldsKindDirectories(app.GetRoot()));
    EXPECT_EQ(ReadFileBytes(app.GetRoot() + "RENDER/RENDER.RDR"), CRenderDoc().SaveToBytes());
    EXPECT_EQ(ReadFileBytes(app.GetRoot() + "ENVIRONM/ENVIRONM.ENV"), CEnvironment().SaveToBytes());
    // 119 bytes is a material with an empty name and no textures: 2+2+8+8+1+4*24+2.
    EXPECT_EQ(ReadFileBytes(app.GetRoot() + "MATERIAL/MATERIAL.MAT").size(), 119u);
}

TEST_F(AppDirTest, DefaultLinksLoadTheWrittenDefaultsWithoutAMessage) {
    WriteDefaultSettingsFiles(*app);
    VRenderLink render;
    VEnvironmentLink environment;
    VMaterialLink material;
    // The casts give the braced list one element type; three different pointer types would not
    // compile.
    for (VLink* link : {static_cast<VLink*>(&render), static_cast<VLink*>(&environment),
                        static_cast<VLink*>(&material)})
        EXPECT_EQ(link->Load(*app, shell), VLinkLoadResult::Loaded);
    EXPECT_TRUE(shell.messages.empty());
}

} // namespace
