// The profile file: reading, writing, letter case, damaged files.
#include "framework/Profile.h"
#include "framework/FileServices.h"
#include "framework/RecentFileList.h"
#include "tests/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

TEST(Profile, ReadsValuesWithoutRegardToLetterCaseAndKeepsUnknownSections) {
    // The path does not matter here: the test works through Parse and Format and calls neither
    // Load nor Save.
    VProfile profile("unused");
    profile.Parse(
        "; comment\r\n[Other]\r\nKeep=me\r\n\r\n[WinSnapshot0]\r\n  name = Four views \r\n"
        "TopCount=2\r\nTopLeft0=-12xyz\r\nTopTop0=abc\r\nname=second\r\nbroken line\r\n");
    // Blanks around the key and the value are trimmed, and the first of two equal keys wins, so
    // the later name=second is ignored.
    EXPECT_EQ(profile.GetString("winsnapshot0", "NAME", "NONE"), "Four views");
    EXPECT_EQ(profile.GetString("WinSnapshot1", "Name", "NONE"), "NONE");
    EXPECT_EQ(profile.GetInt("WinSnapshot0", "TopCount", 0), 2);
    EXPECT_EQ(profile.GetInt("WinSnapshot0", "TopLeft0", 0), -12); // leading digits count
    EXPECT_EQ(profile.GetInt("WinSnapshot0", "TopTop0", 7), 7);    // no digits: the default
    EXPECT_EQ(profile.GetInt("WinSnapshot0", "Missing", 5), 5);
    EXPECT_EQ(profile.GetInt("WinSnapshot0", "Name", 9), 9);

    // The key matches TopCount in spite of its case. The value is replaced in place and the
    // spelling first read is kept, as the formatted text below shows.
    profile.WriteInt("WinSnapshot0", "TOPCOUNT", 3);
    profile.WriteString("Recent File List", "File1", "/a/b.wsp");
    // Formatting drops the comment, the repeated key and the line without an equals sign, and ends
    // lines with a bare line feed. Sections keep their order, with new ones last.
    EXPECT_EQ(profile.Format(),
              "[Other]\nKeep=me\n\n[WinSnapshot0]\nname=Four views\nTopCount=3\n"
              "TopLeft0=-12xyz\nTopTop0=abc\n\n[Recent File List]\nFile1=/a/b.wsp\n");
}

TEST(Profile, HugeNumbersAndLineBreaksInValuesCannotCorruptTheFile) {
    VProfile profile("unused");
    profile.Parse("[S]\nBig=99999999999999999999\nLong=" + std::string(10000, 'x') + "\n");
    // Twenty digits do not fit an int, so the default comes back, not a wrapped or clamped number.
    EXPECT_EQ(profile.GetInt("S", "Big", -1), -1);
    EXPECT_EQ(profile.GetString("S", "Long", "none"), "none"); // over-long lines are skipped
    // Each line break character becomes one space, hence two spaces before [Evil]. Written
    // unchanged, that text would start a section of its own on the next read.
    profile.WriteString("S", "Name", "two\nlines\r\n[Evil]");
    VProfile again("unused");
    again.Parse(profile.Format());
    EXPECT_EQ(again.GetString("S", "Name"), "two lines  [Evil]");
    EXPECT_EQ(again.GetString("Evil", "x", "absent"), "absent");

    // Section names that differ only in a carriage return are one section, so what is
    // written reads back the same (a fuzzer found two sections written under one name).
    VProfile crlf("unused");
    crlf.Parse("[A\rB]\nx=1\n[A B]\ny=2\n");
    VProfile reread("unused");
    reread.Parse(crlf.Format());
    EXPECT_EQ(reread.Format(), crlf.Format());
    EXPECT_EQ(reread.GetString("A B", "y"), "2");
    EXPECT_EQ(reread.GetString("A B", "x"), "1");
}

TEST(Profile, SavesAtomicallyAndLoadsBack) {
    VTempDir dir;
    // The test never creates the config directory, so Save has to.
    const std::string path = dir.File("config/VELTRAX.INI");
    VProfile profile(path);
    EXPECT_TRUE(profile.Load()); // missing file: empty profile
    profile.WriteInt("WinSnapshot1", "CameraCount", 4);
    ASSERT_TRUE(profile.Save());
    VProfile loaded(path);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetInt("WinSnapshot1", "CameraCount", 0), 4);

    // This path treats the profile just saved as a directory. That fails for root as well, unlike
    // a test based on permissions.
    VProfile blocked(dir.File("config/VELTRAX.INI/inside.ini"));
    EXPECT_FALSE(blocked.Save());
}

TEST(Profile, DefaultPathIsInTheConfigurationHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // A later setenv may invalidate the pointer from getenv, so the text is copied first. The
    // pointer itself is afterwards only tested for null, to tell an unset variable from an empty
    // one.
    std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/conf", 1);
    EXPECT_EQ(VProfile::DefaultPath(), "/tmp/conf/VELTRAX.INI");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored, as the convention says
    EXPECT_NE(VProfile::DefaultPath().find("/.config/VELTRAX.INI"), std::string::npos);
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(RecentFileList, NewestFirstAtMostFourAndKeptInTheProfile) {
    VRecentFileList list;
    for (const char* path :
         {"/w/A.WSP", "/w/B.WSP", "/w/C.WSP", "/w/D.WSP", "/w/E.WSP", "/w/C.WSP"})
        list.Add(path);
    // After E the list is E, D, C, B, with A pushed out. Adding C again moves it to the front
    // without a second entry: C, E, D, B.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Path(0), "/w/C.WSP");
    EXPECT_EQ(list.Path(1), "/w/E.WSP");
    EXPECT_EQ(list.Path(3), "/w/B.WSP");

    VProfile profile("unused");
    profile.WriteString("Recent File List", "File4", "stale");
    // Removing B leaves three paths, so Write must also delete the stale File4, or a later Read
    // would bring it back. Keys count from 1, list indexes from 0.
    list.Remove(3);
    list.Write(profile);
    EXPECT_EQ(profile.GetString("Recent File List", "File1"), "/w/C.WSP");
    EXPECT_EQ(profile.GetString("Recent File List", "File4", "gone"), "gone");
    VRecentFileList read;
    read.Read(profile);
    EXPECT_EQ(read.Count(), 3);
    EXPECT_EQ(read.Path(2), "/w/D.WSP");
}

TEST(RecentFileList, MenuTextsAreNumberedShortenedAndEscaped) {
    VRecentFileList list;
    list.Add("/home/user/projects/veltrax/WORKSPCE/DEMO.WSP");
    list.Add("/home/user/R&D.WSP");
    list.Add("/work/here/NEAR.WSP");
    EXPECT_EQ(list.MenuText(0, "/work/here"), "&1 NEAR.WSP");
    // A single ampersand marks the menu's access key, so one in a file name is doubled to show as
    // itself.
    EXPECT_EQ(list.MenuText(1, "/work/here"), "&2 /home/user/R&&D.WSP");
    EXPECT_EQ(list.MenuText(2, "/work/here"), "&3 /home/.../WORKSPCE/DEMO.WSP");
    // The file name alone is 44 characters, over the limit of 30. It is still kept whole, and only
    // the directory is dropped.
    EXPECT_EQ(AbbreviatePath("/a/" + std::string(40, 'n') + ".WSP", 30),
              std::string(40, 'n') + ".WSP");
}
