// Autosave and recovery: recovery files of crashed sessions only, snapshots in steps, restore.
#include "framework/Autosave.h"
#include "edit/Primitives.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "framework/RecoveryStore.h"
#include "model/AppDirectory.h"
#include "model/NewRootCounters.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/WorkspaceDoc.h"
#include "tests/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Exercises recovery files from writing to restoring: a store writes a document's snapshot parts,
// a later store offers what ended sessions left behind, and an autosaver gathers a snapshot step
// by step over several ticks. A forked child plays the crashed session, because the files of a
// running store are not offered and a store that is destroyed normally leaves its folder empty.
// The fixture's workspace has three forms, so a full snapshot has four parts. Writes have to be
// awaited with WaitForWrites before counts or files are checked.
VRecoveryInfo Info(const std::string& original) {
    return {original, "W.WSP", ".wsp", int64_t(std::time(nullptr))};
}

/// A recovery file left by a process that ended without cleaning up, as a crash does.
void CrashedSessionWrites(const std::string& base, const VRecoveryInfo& info,
                          const std::vector<VSnapshotPart>& parts) {
    // The store needs a process of its own that is over before the parent looks, since files of a
    // live session do not count as orphans.
    pid_t child = ::fork();
    if (child == 0) {
        auto* store = new VRecoveryStore(base); // never destroyed: the process "crashes"
        store->Write("doc1", info, parts);
        ::_exit(0);
    }
    // Waiting makes sure that the file is written and the child has ended before the caller opens
    // a store on the same folder.
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST(RecoveryStore, OffersOnlyWhatCrashedSessionsLeft) {
    VTempDir dir;
    std::string base = dir.File("recovery");
    std::vector<VSnapshotPart> parts = {{"document", {1, 2, 3}}, {"FRM1.FRM", {4, 5}}};
    {
        // Both stores live in this process; the scope ends them before the folder is checked,
        // since the clean-up comes with their destruction.
        VRecoveryStore running(base);
        running.Write("doc1", Info(""), parts);
        VRecoveryStore other(base);
        EXPECT_TRUE(other.FindOrphans().empty()) << "a running session's files are its own";
    }
    EXPECT_TRUE(std::filesystem::is_empty(base)) << "a clean exit leaves nothing";

    // W.WSP itself is never created on disk, so no newer saved file can make this recovery file
    // outdated.
    CrashedSessionWrites(base, Info(dir.File("W.WSP")), parts);
    VRecoveryStore next(base);
    std::vector<VRecoveryEntry> found = next.FindOrphans();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].info.originalPath, dir.File("W.WSP"));
    EXPECT_EQ(found[0].info.extension, ".wsp");
    VRecoveryInfo info;
    std::vector<VSnapshotPart> back;
    ASSERT_TRUE(VRecoveryStore::Read(found[0].path, info, &back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].name, "FRM1.FRM");
    EXPECT_EQ(back[1].bytes, parts[1].bytes);
    VRecoveryStore::Discard(found[0].path);
    EXPECT_TRUE(next.FindOrphans().empty());
}

TEST(RecoveryStore, DamagedAndOutdatedFilesAreDiscarded) {
    VTempDir dir;
    std::string base = dir.File("recovery");
    std::vector<VSnapshotPart> parts = {{"document", std::vector<uint8_t>(100, 7)}};
    // Saved after the autosave: the document's own file is newer.
    std::string saved = dir.File("saved.wsp");
    VRecoveryInfo old = Info(saved);
    // Puts the autosave 100 seconds into the past, so the file written next at the original path
    // is clearly the later one.
    old.savedAt -= 100;
    WriteFileAtomically(saved, {1});
    CrashedSessionWrites(base, old, parts);
    // A recovery file cut short at every length is refused, never read in part.
    CrashedSessionWrites(base, Info(""), parts);
    std::string damaged;
    // Both crashed sessions wrote below the same folder. Only the second has an empty original
    // path, and that is how its file is picked out here.
    for (auto& d : std::filesystem::recursive_directory_iterator(base))
        if (d.path().extension() == ".rec") {
            VRecoveryInfo info;
            if (VRecoveryStore::Read(d.path(), info, nullptr) && info.originalPath.empty())
                damaged = d.path();
        }
    ASSERT_FALSE(damaged.empty());
    std::vector<uint8_t> whole = ReadFileBytes(damaged);
    // Cuts at 0, 7, 14 and so on, each shorter than the whole file; the first one tests an empty
    // file.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        VRecoveryInfo info;
        std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        WriteFileAtomically(dir.File("cut.rec"), part);
        EXPECT_FALSE(VRecoveryStore::Read(dir.File("cut.rec"), info, nullptr)) << cut;
    }
    // Now the recovery file in the store's own folder loses its last three bytes, so FindOrphans
    // meets one outdated and one damaged file and may offer neither.
    WriteFileAtomically(damaged, std::vector<uint8_t>(whole.begin(), whole.end() - 3));
    VRecoveryStore next(base);
    EXPECT_TRUE(next.FindOrphans().empty());
}

// A workspace with three new forms, each holding one sphere; the radii 10, 11 and 12 make the
// forms differ, so mixed-up parts would show in the comparison.
class AutosaveWorkspace : public testing::Test {
protected:
    AutosaveWorkspace() : app(dir.path.string()), workspace(app, counters) {
        app.CreateKindDirectories();
        workspace.OnNewDocument();
        for (int i = 0; i < 3; ++i) {
            auto form = workspace.MakeNewForm();
            VSphereDefinition sphere;
            sphere.radius = 10 + i;
            AddSphere(*form, sphere);
            workspace.AddRoot(form.release());
        }
    }
    // The order of declaration matters: app takes its path from dir, and workspace is built on app
    // and counters, so it is also destroyed before them.
    VTempDir dir;
    VAppDirectory app;
    VNewRootCounters counters;
    CVeltraxDoc workspace;
};

TEST_F(AutosaveWorkspace, ASnapshotInStepsRestoresTheWorkspaceAndItsForms) {
    VRecoveryStore store(dir.File("recovery"));
    VAutosaver saver(
        store, [this] { return std::vector<VDocument*>{&workspace}; },
        [](const VDocument*) { return std::string(".wsp"); }, 1ms);
    // The time is passed to each tick, so the test moves it forward by adding to now instead of
    // sleeping.
    auto now = VAutosaver::Clock::now();
    // One step per tick: the workspace record, then one form per tick.
    saver.Tick(now, 1000ms, 1);
    saver.Tick(now, 1000ms, 1);
    // A change between steps drops the snapshot: its parts would not fit together.
    static_cast<VPoint*>(static_cast<VObject*>(workspace.Roots().GetHead())->Points().GetHead())
        ->localPosition.x += 1;
    // The point was changed directly through its field, so the document has to be told that it was
    // modified.
    workspace.SetModifiedFlag();
    // Together with the two ticks before the change these would cover all four parts, so a count
    // of zero shows that the early parts were not used.
    for (int i = 0; i < 3; ++i)
        saver.Tick(now, 1000ms, 1);
    saver.WaitForWrites();
    EXPECT_EQ(saver.WrittenCount(), 0);
    // Eight later ticks leave room to gather the four parts afresh, and exactly one file may come
    // of them.
    for (int i = 0; i < 8; ++i)
        saver.Tick(now + 10ms * (i + 1), 1000ms, 1);
    saver.WaitForWrites();
    EXPECT_EQ(saver.WrittenCount(), 1);

    std::string recovery = store.Folder() + "/doc1.rec";
    VRecoveryInfo info;
    std::vector<VSnapshotPart> parts;
    ASSERT_TRUE(VRecoveryStore::Read(recovery, info, &parts));
    EXPECT_EQ(parts.size(), 4u);
    // No form file exists on disk: the forms come from the snapshot alone.
    VNewRootCounters otherCounters;
    CVeltraxDoc restored(app, otherCounters);
    restored.RestoreSnapshot(parts);
    EXPECT_EQ(restored.SaveToBytes(), workspace.SaveToBytes());
    auto a = workspace.Roots().begin(), b = restored.Roots().begin();
    for (; a != workspace.Roots().end(); ++a, ++b)
        EXPECT_EQ(static_cast<VObject*>(*a)->BodyBytes(), static_cast<VObject*>(*b)->BodyBytes());

    // Saved: the recovery file goes at the next round.
    VRecordingShell shell;
    ASSERT_TRUE(
        workspace.OnSaveDocument(app.GetKindDirectory(VFileKind::Workspace) + "W.WSP", shell));
    saver.Tick(now + 1s, 1000ms);
    saver.WaitForWrites();
    EXPECT_FALSE(FileExists(recovery));
}

} // namespace
