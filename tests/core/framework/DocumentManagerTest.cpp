// The framework's file commands: document types, new titles, open, save as, close prompts.
#include "framework/DocumentManager.h"
#include "framework/Document.h"
#include "framework/FileServices.h"
#include "framework/RecentFileList.h"
#include "framework/RecordingShell.h"
#include "model/ArchiveStream.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

namespace {
// Runs the manager's file commands on a document that holds one string, with a shell that records
// dialogs and plays back queued answers. The fixture registers the standard types but gives only
// the workspace and image kinds a way to make documents, so the others show what happens without
// one. Answers have to be queued before the call that asks for them; afterwards the recorded
// messages and file dialogs tell what was asked. The manager works on the fixture's own recent
// list, so the tests can look into it directly.
class VNoteDoc : public VDocument {
public:
    void Serialize(VArchiveStream& ar) override {
        if (ar.IsStoring()) {
            ar.WriteWord(1);
            ar.WriteString(text);
        } else {
            // A different first word ends the loading and leaves the text as it was.
            if (ar.ReadWord() != 1) return;
            text = ar.ReadString();
        }
    }
    std::string text;
};

class DocumentManager : public testing::Test {
protected:
    DocumentManager() : manager(recent) {
        for (VDocumentType& type : StandardDocumentTypes()) {
            // The factory has to be set before AddType, because the type is moved into the manager
            // there.
            if (type.menu == VMenuKind::Workspace || type.menu == VMenuKind::Image)
                type.createDocument = [] { return std::make_unique<VNoteDoc>(); };
            manager.AddType(std::move(type));
        }
        manager.SetApplicationDirectory(dir.path.string());
    }
    // Saves through VNoteDoc itself, so the file has the layout that Serialize reads back. The
    // manager knows nothing of this document, which is gone on return.
    std::string WriteNote(const std::string& name, const std::string& text) {
        VNoteDoc doc;
        doc.text = text;
        EXPECT_TRUE(doc.OnSaveDocument(dir.File(name), shell));
        return dir.File(name);
    }
    // dir and recent come before manager, which is built on the list and told the folder's path.
    VTempDir dir;
    VRecentFileList recent;
    VDocumentManager manager;
    VRecordingShell shell;
};
} // namespace

TEST(DocumentTypes, StringsFieldsAndFilters) {
    std::vector<VDocumentType> types = StandardDocumentTypes();
    ASSERT_EQ(types.size(), 5u);
    // The numbers also pin the order of the types, which the checks below address by index.
    const int resources[] = {3, 113, 4, 5, 110};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(types[i].resourceId, resources[i]);
    using F = VDocumentType::Field;
    const VDocumentType& environment = types[2];
    EXPECT_EQ(environment.GetDocString(F::WindowTitle), "");
    EXPECT_EQ(environment.GetDocString(F::DocName), "ENV");
    EXPECT_EQ(environment.GetDocString(F::FileNewName), "Environment");
    EXPECT_EQ(environment.GetDocString(F::FilterName), "Environment Files (*.env)");
    EXPECT_EQ(environment.GetDocString(F::FilterExt), ".env");
    EXPECT_EQ(environment.GetDocString(F::RegFileTypeName), "Environment File Type");
    // Case does not matter in an extension. A name that is nothing but ".wsp" has none, and
    // ".wspx" must not match by its beginning.
    EXPECT_TRUE(types[0].MatchesExtension("/x/DEMO.WSP"));
    EXPECT_TRUE(types[0].MatchesExtension("demo.wsp"));
    EXPECT_FALSE(types[0].MatchesExtension(".wsp"));
    EXPECT_FALSE(types[0].MatchesExtension("demo.wspx"));
    EXPECT_FALSE(types[4].canCreate);
    EXPECT_EQ(types[1].directory, "RENDER");
    // Blanks around the name and the pattern are kept as they stand in the string.
    EXPECT_EQ(ParseFileFilter(types[0].openFilter),
              (std::vector<VFileFilter>{{" Workspaces (*.wsp) ", " *.wsp "}}));
    // Names and patterns alternate between single bars and a double bar ends the list, so this
    // gives two pairs.
    EXPECT_EQ(ParseFileFilter("A|*.a|B|*.b||"),
              (std::vector<VFileFilter>{{"A", "*.a"}, {"B", "*.b"}}));
    EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST_F(DocumentManager, NewDocumentsAreNumberedPerKindAndUnavailableKindsCannotBeMade) {
    VDocumentType& workspace = *manager.FindType(VMenuKind::Workspace);
    EXPECT_EQ(manager.NewDocument(workspace, shell)->GetTitle(), "WSP1");
    EXPECT_EQ(manager.NewDocument(workspace, shell)->GetTitle(), "WSP2");
    // Two different refusals: Material has no factory in this fixture, while Image has one and can
    // be opened from a file, yet cannot be made new.
    EXPECT_EQ(manager.NewDocument(*manager.FindType(VMenuKind::Material), shell), nullptr);
    EXPECT_EQ(manager.NewDocument(*manager.FindType(VMenuKind::Image), shell), nullptr);
    EXPECT_EQ(manager.Documents().size(), 2u);
}

TEST_F(DocumentManager, OpeningPicksTheTypeByExtensionAndFillsTheRecentList) {
    const std::string path = WriteNote("SCENE.WSP", "hello");
    // Starts as true, so the first call has to clear it for the check below to pass.
    bool already = true;
    VDocument* doc = manager.OpenDocumentFile(path, shell, nullptr, &already);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(already);
    EXPECT_EQ(manager.TypeOf(doc)->menu, VMenuKind::Workspace);
    EXPECT_EQ(doc->GetTitle(), "SCENE.WSP");
    EXPECT_EQ(recent.Path(0), path);
    // The wait cursor was shown at least once, and a depth of zero means that each start was
    // matched by an end.
    EXPECT_GT(shell.waitCursorShown, 0);
    EXPECT_EQ(shell.waitDepth, 0);

    // The same file again (through another spelling of its path) is the same document.
    EXPECT_EQ(manager.OpenDocumentFile(dir.File("./SCENE.WSP"), shell, nullptr, &already), doc);
    EXPECT_TRUE(already);

    const std::string picture = WriteNote("PIC.JPG", "x");
    EXPECT_EQ(manager.TypeOf(manager.OpenDocumentFile(picture, shell))->menu, VMenuKind::Image);
    // A kind without its document class is still its extension's kind, and opens nothing;
    // an unknown extension goes to the first kind that makes documents.
    EXPECT_EQ(manager.TypeForPath("a.mat")->menu, VMenuKind::Material);
    EXPECT_EQ(manager.OpenDocumentFile(WriteNote("LOOK.MAT", "x"), shell), nullptr);
    EXPECT_EQ(manager.TypeForPath("notes.txt")->menu, VMenuKind::Workspace);
}

TEST_F(DocumentManager, AFileThatFailsToOpenLeavesTheRecentList) {
    const std::string gone = dir.File("GONE.WSP");
    // The newest path goes to the front, so adding HERE.WSP moves GONE.WSP to index 1, the one
    // opened below.
    recent.Add(gone);
    recent.Add(WriteNote("HERE.WSP", "x"));
    EXPECT_EQ(manager.OpenRecentFile(1, shell), nullptr);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("Cannot find this file."), std::string::npos);
    EXPECT_EQ(recent.Count(), 1);
    EXPECT_TRUE(manager.Documents().empty());
}

TEST_F(DocumentManager, SaveAsksForANameOnceAndCloseAsksToSaveChanges) {
    // The cast holds because the fixture's factory makes a VNoteDoc for this kind. The manager
    // keeps the document, so the pointer is good only until CloseDocument.
    VNoteDoc* doc =
        static_cast<VNoteDoc*>(manager.NewDocument(*manager.FindType(VMenuKind::Workspace), shell));
    doc->text = "first";
    doc->SetModifiedFlag();

    // Cancel leaves the document open and unsaved.
    shell.QueueAnswer(VMessageAnswer::Cancel);
    // False means that the user backed out, so whoever wanted to close the document must not go
    // on.
    EXPECT_FALSE(manager.SaveModified(*doc, shell));
    EXPECT_EQ(shell.messages.back().text, "Save Changes to WSP1?");
    EXPECT_EQ(shell.messages.back().buttons, VMessageButtons::YesNoCancel);

    // Yes without a name asks for one, proposing the title in the kind directory.
    shell.QueueAnswer(VMessageAnswer::Yes);
    shell.QueueFileName(dir.File("FIRST.WSP"));
    EXPECT_TRUE(manager.SaveModified(*doc, shell));
    ASSERT_EQ(shell.fileDialogs.size(), 1u);
    const VFileDialogRequest& asked = shell.fileDialogs[0];
    EXPECT_FALSE(asked.open);
    // The proposal is the title with the kind's extension added: WSP1 becomes WSP1.wsp.
    EXPECT_EQ(asked.fileName, "WSP1.wsp");
    EXPECT_EQ(asked.directory, dir.path.string() + "/WORKSPCE");
    EXPECT_EQ(asked.defaultExtension, "WSP");
    EXPECT_EQ(asked.filter, "Workspace Files (*.wsp)|*.wsp||");
    EXPECT_EQ(doc->GetTitle(), "FIRST.WSP");
    EXPECT_EQ(recent.Path(0), dir.File("FIRST.WSP"));

    // Now it has a name: Save asks nothing, Save As proposes the current path.
    doc->SetModifiedFlag();
    EXPECT_TRUE(manager.SaveDocument(*doc, shell));
    EXPECT_EQ(shell.fileDialogs.size(), 1u);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(manager.SaveModified(*doc, shell));    // clean: no question
    // No file name is queued any more, and the shell treats that as a cancelled dialog.
    EXPECT_FALSE(manager.SaveDocumentAs(*doc, shell)); // dialog cancelled
    EXPECT_EQ(shell.fileDialogs.back().fileName, dir.File("FIRST.WSP"));

    doc->SetModifiedFlag();
    shell.QueueAnswer(VMessageAnswer::No);
    // No counts as success: the changes are not saved, but the caller may go on. The document
    // stays open until it is closed below.
    EXPECT_TRUE(manager.SaveAllModified(shell));
    // A document with a file is named by its full path in the question, a new one by its title, as
    // with WSP1 above.
    EXPECT_EQ(shell.messages.back().text, "Save Changes to " + dir.File("FIRST.WSP") + "?");
    manager.CloseDocument(*doc);
    EXPECT_TRUE(manager.Documents().empty());
}
