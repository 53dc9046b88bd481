// Private temporary files: their names, what the clean-up removes and keeps, and saves
// killed at many points of the write.
#include "framework/TempFile.h"
#include "framework/AtomicFile.h"
#include "framework/FileError.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "render/image/DumpFile.h"
#include "render/image/JpegFile.h"
#include "tests/TempDir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TempFile, IsPrivateNamedForWhatItIsAndGoesUnlessMoved) {
    VTempDir dir;
    std::string first, second;
    {
        VTempFile a(dir.path.string(), "ROOM.JPG", "dump");
        VTempFile b(dir.path.string(), "ROOM.JPG", "dump");
        first = a.GetPath();
        second = b.GetPath();
        EXPECT_NE(first, second);
        EXPECT_EQ(FileNameOfPath(first).rfind(".ROOM.JPG.veltrax-dump-", 0), 0u) << first;
        struct stat st {};
        ASSERT_EQ(::stat(first.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const uint8_t bytes[] = {1, 2, 3};
        ASSERT_TRUE(b.Write(bytes, 3));
        b.MoveTo(dir.File("KEPT"), 0644, true);
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"KEPT"});
    EXPECT_EQ(ReadFileBytes(dir.File("KEPT")), (std::vector<uint8_t>{1, 2, 3}));

    // A long name is shortened in the temporary name, which stays a valid file name.
    VTempFile longName(dir.path.string(), std::string(250, 'n') + ".JPG", "saving");
    EXPECT_LT(FileNameOfPath(longName.GetPath()).size(), 120u);
}

// Where the file system allows it, a file asked to be unnamed is seen by nobody while it is
// written and goes with its process even when that is killed; MoveTo still gives it a name.
TEST(TempFile, AnUnnamedFileLeavesNoTraceUnlessMoved) {
    VTempDir dir;
    {
        VTempFile probe(dir.path.string(), "ROOM.JPG", "dump",
                        VTempFile::Naming::UnnamedWherePossible);
        if (!probe.IsUnnamed()) GTEST_SKIP() << "this file system has no unnamed files";
        EXPECT_EQ(probe.GetPath(), dir.File(".ROOM.JPG.veltrax-dump"));
        EXPECT_TRUE(Names(dir.path).empty());
        const uint8_t bytes[] = {4, 5, 6};
        ASSERT_TRUE(probe.Write(bytes, 3));
        EXPECT_EQ(ReadFileBytes(probe.OpenablePath()), (std::vector<uint8_t>{4, 5, 6}));
        ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
        EXPECT_THROW(probe.MoveTo(dir.File("fifo"), 0644, true), VFileError);
    }
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"fifo"});
    {
        VTempFile kept(dir.path.string(), "ROOM.JPG", "dump",
                       VTempFile::Naming::UnnamedWherePossible);
        const uint8_t bytes[] = {7, 8};
        ASSERT_TRUE(kept.Write(bytes, 2));
        kept.MoveTo(dir.File("ROOM.DMP"), 0644, true);
    }
    EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"ROOM.DMP", "fifo"}));
    EXPECT_EQ(ReadFileBytes(dir.File("ROOM.DMP")), (std::vector<uint8_t>{7, 8}));

    pid_t child = ::fork();
    if (child == 0) {
        VTempFile held(dir.path.string(), "ROOM.JPG", "dump",
                       VTempFile::Naming::UnnamedWherePossible);
        std::vector<uint8_t> block(1 << 20, 1);
        held.Write(block.data(), block.size());
        ::raise(SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"ROOM.DMP", "fifo"}));
}

TEST(TempFile, MoveRefusesTargetsThatAreNoRegularFile) {
    VTempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.path / "sub");
    fs::create_symlink(dir.File("fifo"), dir.path / "link");
    for (const char* target : {"fifo", "sub", "link"}) {
        VTempFile temp(dir.path.string(), "X", "dump");
        std::string path = temp.GetPath();
        EXPECT_THROW(temp.MoveTo(dir.File(target), 0644, true), VFileError) << target;
        EXPECT_FALSE(fs::exists(path)) << target;
    }
    EXPECT_TRUE(fs::is_fifo(dir.path / "fifo"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "link"));
}

// Stale files of ours go; live ones (locked by their writer), other users' files and
// names that are not ours stay.
TEST(TempFile, CleanUpRemovesOnlyStaleFilesOfOurs) {
    VTempDir dir;
    VTempFile live(dir.path.string(), "LIVE.JPG", "dump"); // made first: it cleans up too
    // Written directly: a save would clean up the files made before.
    auto make = [&](const std::string& name) {
        std::ofstream(dir.File(name)) << "x";
        return dir.File(name);
    };
    make(".ROOM.JPG.veltrax-saving-Ab3dE9");    // a killed save
    make(".DEMO.JPG.veltrax-dump-zzzzzz");      // a killed render's dump
    make(".veltrax-write-123456");              // not of the form
    make("ROOM.JPG.veltrax-saving-Ab3dE9");     // no leading dot: a user's file
    make(".NOTE.veltrax-saving-toolongsuffix"); // random part of the wrong length
    std::string foreign = make(".OTHER.JPG.veltrax-dump-qqqqqq");
    bool chowned = ::chown(foreign.c_str(), 65534, 65534) == 0;

    // Another process holds a lock on its own live file.
    std::string held = make(".HELD.JPG.veltrax-saving-hhhhhh");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        int fd = ::open(held.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        char c = 'x';
        (void)!::write(pipeFds[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(pipeFds[0], &c, 1), 1);

    EXPECT_EQ(CleanStaleTempFiles(dir.path.string()), chowned ? 2 : 3);
    std::vector<std::string> left = Names(dir.path);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_EQ(std::count(left.begin(), left.end(), ".ROOM.JPG.veltrax-saving-Ab3dE9"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), ".DEMO.JPG.veltrax-dump-zzzzzz"), 0);
    for (const std::string& kept :
         {std::string(".veltrax-write-123456"), std::string("ROOM.JPG.veltrax-saving-Ab3dE9"),
          std::string(".NOTE.veltrax-saving-toolongsuffix"), FileNameOfPath(held),
          FileNameOfPath(live.GetPath())})
        EXPECT_EQ(std::count(left.begin(), left.end(), kept), 1) << kept;
    if (chowned) {
        EXPECT_EQ(std::count(left.begin(), left.end(), FileNameOfPath(foreign)), 1);
    }
    // With its holder gone, the held file is stale too.
    EXPECT_EQ(CleanStaleTempFiles(dir.path.string()), 1);
}

// A picture save killed at many points: the old picture is always whole, and the next
// save into the directory leaves no temporary file behind.
TEST(TempFile, SavesKilledAtManyPointsKeepTheOldPictureAndLeaveNothingAfterTheNextSave) {
    VTempDir dir;
    const int w = 900, h = 700;
    {
        VDumpWriter writer(dir.File("D.DMP"), w, h);
        std::vector<uint8_t> row(3 * w);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < 3 * w; ++x)
                row[size_t(x)] = uint8_t(x * 7 + y * 13);
            writer.WriteRow(row);
        }
        writer.Close();
    }
    VRecordingShell shell;
    ASSERT_TRUE(WriteJpeg(dir.File("P.JPG"), 90, dir.File("D.DMP"), shell));
    const std::vector<uint8_t> old = ReadFileBytes(dir.File("P.JPG"));
    int leftovers = 0;
    for (int kill = 0; kill < 40; ++kill) {
        pid_t child = ::fork();
        if (child == 0) {
            VRecordingShell quiet;
            for (;;)
                WriteJpeg(dir.File("P.JPG"), 90 - kill % 3, dir.File("D.DMP"), quiet);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + 1500 * kill));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        VJpegCheck check = CheckJpegFile(dir.File("P.JPG"));
        ASSERT_TRUE(check.decoded) << "kill " << kill << ": " << check.error;
        EXPECT_TRUE(check.damage.empty()) << "kill " << kill << ": " << check.damage;
        EXPECT_EQ(check.size, (VImageSize{w, h}));
        for (const std::string& name : Names(dir.path))
            if (name.find(".veltrax-saving-") != std::string::npos) ++leftovers;
    }
    EXPECT_GT(leftovers, 0) << "no kill landed in the middle of a write";
    ASSERT_TRUE(WriteJpeg(dir.File("P.JPG"), 90, dir.File("D.DMP"), shell));
    EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"D.DMP", "P.JPG"}));
    EXPECT_EQ(ReadFileBytes(dir.File("P.JPG")), old);
}

} // namespace
