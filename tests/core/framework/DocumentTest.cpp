// Document open and save: the fixed messages, the modified marker and atomic saving.
#include "framework/Document.h"
#include "framework/FileServices.h"
#include "framework/RecordingShell.h"
#include "model/ArchiveStream.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A document holding one string.
class VTextDoc : public VDocument {
public:
    // Loading reads in the order storing wrote: the word 1, then the string. Any other leading
    // word ends the load early with text left alone.
    void Serialize(VArchiveStream& ar) override {
        if (ar.IsStoring()) {
            ar.WriteWord(1);
            ar.WriteString(text);
            // This comes after the string on purpose, so the failure strikes when part of the data
            // has already gone to the archive. FailedSaveKeepsThePreviousFile depends on that
            // order.
            if (storeUnsupported) ar.WriteObject(this); // documents cannot be written by reference
        } else {
            if (ar.ReadWord() != 1) return;
            text = ar.ReadString();
        }
    }
    void DeleteContents() override { text.clear(); }
    std::string text;
    bool storeUnsupported = false;
};

// Gives each test a directory of its own and a shell that records messages instead of showing
// them. The process id and the test name are both in the directory name, so test processes running
// side by side do not share files.
class DocumentFiles : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(testing::TempDir()) /
              ("veltrax-doc-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run with the same process id may have left files here, and
        // SaveIntoAMissingDirectoryLeavesNoTemporaryFile needs the directory to start empty.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Without write and search rights on the directory its entries could not be deleted, so
        // the owner's rights are restored first.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
    VRecordingShell shell;
};

} // namespace

TEST_F(DocumentFiles, SaveThenOpenRoundTripsAndClearsTheMarker) {
    VTextDoc doc;
    doc.SetTitle("Untitled");
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.GetTitle(), "Untitled*");
    doc.text = "hello";
    ASSERT_TRUE(doc.OnSaveDocument(Path("A.DOC"), shell));
    // A successful save replaces the title with the file name, without its directory, and the
    // marker goes too.
    EXPECT_EQ(doc.GetTitle(), "A.DOC");
    EXPECT_FALSE(doc.IsModified());

    VTextDoc again;
    ASSERT_TRUE(again.OnOpenDocument(Path("A.DOC"), shell));
    EXPECT_EQ(again.text, "hello");
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(DocumentFiles, OpenFailuresShowTheFixedMessages) {
    // The first two bytes pass the check for the word 1 in Serialize, so loading goes on to
    // ReadString, which then runs out of data.
    std::vector<uint8_t> truncated = {0x01, 0x00, 0x05, 'a', 'b'};
    WriteFileAtomically(Path("T.DOC"), truncated);
    // One byte over the document limit (a sparse file: no disk is used), and a FIFO.
    { std::ofstream(Path("BIG.DOC")); }
    std::filesystem::resize_file(Path("BIG.DOC"), kMaxDocumentFileSize + 1);
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo(Path("PIPE.DOC").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string message;
    };
    Case cases[] = {
        {Path("T.DOC"), "Unexpected file format."},
        {Path("MISSING.DOC"), Path("MISSING.DOC") +
                                  "\nCannot find this file.\nPlease verify "
                                  "that the correct path and file name are given."},
        {Path("NO/SUCH/DIR.DOC"), Path("NO/SUCH/DIR.DOC") +
                                      "\nCannot find this file.\nPlease "
                                      "verify that the correct path and file name are given."},
        {Path("BIG.DOC"),
         "Unable to read " + Path("BIG.DOC") + ", the file is larger than 512 MiB."},
        {Path("PIPE.DOC"), "Unable to read " + Path("PIPE.DOC") + ", it is not a regular file."},
    };
    for (const Case& c : cases) {
        VTextDoc doc;
        // The shell is shared by all cases; without this the count of exactly one message would
        // fail from the second case on.
        shell.messages.clear();
        EXPECT_FALSE(doc.OnOpenDocument(c.path, shell));
        // An assertion that stops the test, because the next lines index the first message.
        ASSERT_EQ(shell.messages.size(), 1u) << c.path;
        EXPECT_EQ(shell.messages[0].text, c.message);
        EXPECT_EQ(shell.messages[0].icon, VMessageIcon::Exclamation);
        EXPECT_TRUE(doc.text.empty());
    }
}

TEST_F(DocumentFiles, FailedSaveKeepsThePreviousFile) {
    VTextDoc doc;
    doc.text = "first";
    ASSERT_TRUE(doc.OnSaveDocument(Path("K.DOC"), shell));
    auto before = ReadFileBytes(Path("K.DOC"));

    // A save that fails half-way through the document's data leaves the old bytes.
    doc.text = "half";
    doc.storeUnsupported = true;
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(Path("K.DOC"), shell));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Failed to save document.");
    // The text is still unsaved, so a failed save must not clear the flag.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFileBytes(Path("K.DOC")), before);
    shell.messages.clear();
    doc.storeUnsupported = false;

    // A read-only target is refused with the access message and left as it was.
    ::chmod(Path("K.DOC").c_str(), 0444);
    doc.text = "second";
    // Root may write to the file in spite of mode 0444, so the refusal cannot be provoked. The
    // check sits here so that the half-way failure above is still tested under root.
    if (::access(Path("K.DOC").c_str(), W_OK) == 0) GTEST_SKIP() << "running with root rights";
    EXPECT_FALSE(doc.OnSaveDocument(Path("K.DOC"), shell));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Unable to write to " + Path("K.DOC") +
                                          ", it is read-only or opened by someone else.");
    EXPECT_EQ(ReadFileBytes(Path("K.DOC")), before);
}

TEST_F(DocumentFiles, SaveIntoAMissingDirectoryLeavesNoTemporaryFile) {
    VTextDoc doc;
    EXPECT_FALSE(doc.OnSaveDocument(Path("GONE/X.DOC"), shell));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("Cannot find this file."), std::string::npos);
    // An empty directory shows two things: no temporary file stayed behind, and the save did not
    // create GONE either.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}
