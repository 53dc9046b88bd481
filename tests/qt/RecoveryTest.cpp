// Autosave and recovery in the application: a session killed with SIGKILL in the middle of
// editing is offered again at the next start, and comes back exactly as it was.
#include "app/Application.h"
#include "edit/Primitives.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/WorkspaceDoc.h"
#include "tests/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr const char* kChildRoot = "VELTRAX_TEST_RECOVERY_ROOT";

VApplicationOptions SessionOptions(const std::string& root, VRecordingShell& shell) {
    VApplicationOptions options;
    options.profilePath = root + "/VELTRAX.INI";
    options.appDirectory = root;
    options.showSplash = false;
    options.showChooser = false;
    options.shell = &shell;
    options.recoveryBase = root + "/recovery";
    return options;
}

/// The bytes that describe a workspace completely: its file and every form file body.
std::vector<uint8_t> Everything(CVeltraxDoc& workspace) {
    std::vector<uint8_t> all = workspace.SaveToBytes();
    for (VDrawable* root : workspace.Roots())
        if (auto* form = dynamic_cast<VObject*>(root)) {
            std::vector<uint8_t> body = form->BodyBytes();
            all.insert(all.end(), body.begin(), body.end());
        }
    return all;
}

bool HasRecoveryFile(const std::string& base) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(base, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().extension() == ".rec") return true;
    return false;
}

// The session that is killed: run by KilledSessionIsRecovered in a process of its own.
TEST(Recovery, SessionKilledWhileEditing) {
    const char* root = std::getenv(kChildRoot);
    if (!root) GTEST_SKIP() << "the killed session of Recovery.KilledSessionIsRecovered";
    VRecordingShell shell;
    VApplication app(SessionOptions(root, shell));
    ASSERT_TRUE(app.Start());
    auto* workspace =
        dynamic_cast<CVeltraxDoc*>(app.OpenDocumentFile(std::string(root) + "/WORKSPCE/W.WSP"));
    ASSERT_TRUE(workspace);
    // Edits that are not saved: a renamed workspace and a new form with a sphere.
    workspace->SetName("edited, never saved");
    auto form = workspace->MakeNewForm();
    AddSphere(*form, VSphereDefinition{});
    workspace->AddRoot(form.release());
    workspace->SetModifiedFlag();
    std::vector<uint8_t> expected = Everything(*workspace);
    std::ofstream(std::string(root) + "/expected.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(expected.data()), long(expected.size()));
    QElapsedTimer waited;
    waited.start();
    while (!HasRecoveryFile(std::string(root) + "/recovery") && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::raise(SIGKILL);
}

TEST(Recovery, KilledSessionIsRecovered) {
    VTempDir dir;
    const std::string root = dir.path.string();
    VAppDirectory appDir(root);
    ASSERT_TRUE(appDir.CreateKindDirectories());
    {
        VNewRootCounters counters;
        CVeltraxDoc workspace(appDir, counters);
        workspace.OnNewDocument();
        auto form = workspace.MakeNewForm();
        AddCone(*form, VConeDefinition{});
        workspace.AddRoot(form.release());
        VRecordingShell shell;
        ASSERT_TRUE(workspace.OnSaveDocument(root + "/WORKSPCE/W.WSP", shell));
    }
    std::vector<uint8_t> onDisk = ReadFileBytes(root + "/WORKSPCE/W.WSP");
    std::ofstream(root + "/VELTRAX.INI") << "[Settings]\nAutosaveSeconds=1\n";

    // The session runs in a child process and is killed once its recovery file is written.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=Recovery.SessionKilledWhileEditing";
    std::string env = std::string(kChildRoot) + "=" + root;
    std::vector<char*> childEnv;
    for (char** e = environ; *e; ++e)
        childEnv.push_back(*e);
    childEnv.push_back(env.data());
    childEnv.push_back(nullptr);
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, childEnv.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    std::vector<uint8_t> expected = ReadFileBytes(root + "/expected.bin");
    EXPECT_EQ(ReadFileBytes(root + "/WORKSPCE/W.WSP"), onDisk)
        << "autosave never writes over the user's file";

    // The next start offers it; recovering opens it, modified, exactly as it was.
    VRecordingShell shell;
    shell.QueueAnswer(VMessageAnswer::Yes);
    {
        VApplication app(SessionOptions(root, shell));
        ASSERT_TRUE(app.Start());
        ASSERT_FALSE(shell.messages.empty());
        EXPECT_NE(shell.messages[0].text.find("W.WSP"), std::string::npos)
            << shell.messages[0].text;
        std::vector<VDocument*> open = app.Documents().Documents();
        ASSERT_EQ(open.size(), 1u);
        auto* recovered = dynamic_cast<CVeltraxDoc*>(open[0]);
        ASSERT_TRUE(recovered);
        EXPECT_TRUE(recovered->IsModified());
        EXPECT_EQ(recovered->GetPathName(), root + "/WORKSPCE/W.WSP");
        EXPECT_EQ(Everything(*recovered), expected);
        shell.QueueAnswer(VMessageAnswer::No); // "Save Changes to W.WSP?" at exit
        EXPECT_TRUE(app.Exit());
    }
    EXPECT_FALSE(HasRecoveryFile(root + "/recovery")) << "a clean exit leaves nothing behind";
}

} // namespace
