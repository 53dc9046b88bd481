// Saving over a file keeps its previous version as <name>.BAK, one generation deep.
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "tests/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks that replacing a file can keep the replaced content beside it under the same name with
// .BAK added. The first test calls WriteFileAtomically directly, where the last argument turns the
// backup on. The second saves a workspace twice, since its backup setting has to reach its form
// files as well as its own file.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(BackupOnSave, OneGenerationOfTheReplacedFile) {
    VTempDir dir;
    std::string path = dir.File("A.RDR");
    WriteFileAtomically(path, Bytes("first"), true);
    EXPECT_FALSE(FileExists(path + ".BAK")) << "a new file has nothing to keep";
    WriteFileAtomically(path, Bytes("second"), true);
    // Replacing "second" puts it into the backup and pushes "first" out, so two replacements still
    // leave one backup.
    WriteFileAtomically(path, Bytes("third"), true);
    EXPECT_EQ(ReadFileBytes(path), Bytes("third"));
    EXPECT_EQ(ReadFileBytes(path + ".BAK"), Bytes("second"));
    WriteFileAtomically(path, Bytes("fourth"));
    EXPECT_EQ(ReadFileBytes(path + ".BAK"), Bytes("second")) << "off: the backup is left alone";
    // Only temporary files of our own were made, and none is left.
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().rfind(".veltrax", 0), std::string::npos) << e.path();
}

TEST(BackupOnSave, AWorkspaceKeepsItselfAndItsFormFiles) {
    VTempDir dir;
    VAppDirectory app(dir.path.string());
    ASSERT_TRUE(app.CreateKindDirectories());
    VNewRootCounters counters;
    CVeltraxDoc workspace(app, counters);
    workspace.OnNewDocument();
    workspace.AddRoot(workspace.MakeNewForm().release());
    workspace.SetKeepBackup(true);
    VRecordingShell shell;
    std::string path = app.GetKindDirectory(VFileKind::Workspace) + "W.WSP";
    ASSERT_TRUE(workspace.OnSaveDocument(path, shell));
    // The first versions are held in memory, because the next save replaces both files on disk.
    std::vector<uint8_t> firstWsp = ReadFileBytes(path);
    std::string form = app.GetKindDirectory(VFileKind::Form) + "FRM1.FRM";
    std::vector<uint8_t> firstForm = ReadFileBytes(form);
    // The new name changes the workspace's bytes, so file and backup can be told apart. The form
    // is not edited, yet it gets a backup too.
    workspace.SetName("renamed");
    ASSERT_TRUE(workspace.OnSaveDocument(path, shell));
    EXPECT_EQ(ReadFileBytes(path + ".BAK"), firstWsp);
    EXPECT_EQ(ReadFileBytes(form + ".BAK"), firstForm);
    EXPECT_NE(ReadFileBytes(path), firstWsp);
}

} // namespace
