// The material window's rules: sorted textures, naming, drop ownership, the single mark, undo.
#include "material/MaterialEditor.h"

#include "material/BitmapTexture.h"
#include "material/CheckTexture.h"
#include "material/MaterialDoc.h"
#include "material/TextureDialogs.h"
#include "material/TextureKinds.h"
#include "material/WoodTexture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

/// Dialogs answering from a script: the chooser's kinds (0: cancelled) and, for every
/// properties dialog, OK or Cancel; an OK bitmap dialog takes the queued file name.
class ScriptedDialogs : public VTextureDialogs {
public:
    bool ChooseTextureKind(int& kind) override {
        if (kinds.empty()) return false;
        kind = kinds.front();
        kinds.pop_front();
        return kind >= 0;
    }
    bool Edit(VBitmapTexture& v) override {
        if (!Answer()) return false;
        if (!bitmapName.empty()) v.imageFile.SetFileName(bitmapName);
        return true;
    }
    bool Edit(VCheckTexture& v) override { return Touch(v.twistPerRadialUnit); }
    bool Edit(VCloudsTexture&) override { return Answer(); }
    bool Edit(VColorRangeTexture&) override { return Answer(); }
    bool Edit(VGraniteTexture&) override { return Answer(); }
    bool Edit(VMarbleTexture&) override { return Answer(); }
    bool Edit(VRadialWaveTexture&) override { return Answer(); }
    bool Edit(VRollingBumpsTexture&) override { return Answer(); }
    bool Edit(VRoughnessTexture&) override { return Answer(); }
    bool Edit(VWoodRangeTexture&) override { return Answer(); }
    bool Edit(VWoodTexture& v) override { return Touch(v.radialWaves); }

    std::deque<int> kinds;
    std::deque<bool> answers; // empty: Cancel
    std::string bitmapName;
    int dialogsRun = 0;

private:
    bool Answer() {
        ++dialogsRun;
        if (answers.empty()) return false;
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }
    /// An OK dialog changes a value, so that the edit can be seen (and undone).
    bool Touch(double& value) {
        if (!Answer()) return false;
        value += 1.0;
        return true;
    }
};

constexpr int kBitmap = 1, kWood = 4, kMarble = 5, kCheck = 6;

class MaterialEditorTest : public testing::Test {
protected:
    void SetUp() override {
        doc.SetTitle("MAT1.MAT");
        editor.TakeFromDocument();
    }
    /// Stores the document as a save does and reads it back.
    CMaterialDoc& SavedAndReopened() {
        editor.PutIntoDocument();
        reopened.LoadFromBytes(doc.SaveToBytes());
        return reopened;
    }
    static std::vector<std::string> NamesOf(const CMaterialDoc& d) {
        std::vector<std::string> names;
        for (const auto& t : d.textures)
            names.push_back(t->GetName());
        return names;
    }

    CMaterialDoc doc;
    CMaterialDoc reopened;
    ScriptedDialogs dialogs;
    VMaterialEditor editor{doc, dialogs};
};

} // namespace

TEST_F(MaterialEditorTest, TexturesAreListedAndSavedInNameOrder) {
    dialogs.kinds = {kWood, kCheck, kMarble};
    dialogs.answers = {true, true, true};
    ASSERT_TRUE(editor.Add());
    ASSERT_TRUE(editor.Add());
    ASSERT_TRUE(editor.Add());
    using Names = std::vector<std::string>;
    EXPECT_EQ(editor.TextureNames(), (Names{"Checkerboard", "Marble", "Wood"}));
    EXPECT_EQ(editor.Selected(), 1); // the last one added, at its sorted place
    EXPECT_EQ(NamesOf(SavedAndReopened()), (Names{"Checkerboard", "Marble", "Wood"}));

    // Adding, dropping and adding again leaves exactly the list's textures.
    editor.Select(2);
    ASSERT_TRUE(editor.Drop());
    dialogs.kinds = {kBitmap};
    ASSERT_TRUE(editor.Add());
    EXPECT_EQ(NamesOf(SavedAndReopened()), (Names{"Bitmap PLAIN.JPG", "Checkerboard", "Marble"}));
}

TEST_F(MaterialEditorTest, AChooserCancelOrNoChoiceAddsNothing) {
    dialogs.kinds = {-1, 0, 2}; // cancelled, nothing selected, a number the chooser lacks
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(editor.Add());
    EXPECT_EQ(editor.TextureCount(), 0u);
    EXPECT_EQ(dialogs.dialogsRun, 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(MaterialEditorTest, ABitmapIsNamedAfterItsFileEvenWhenItsDialogIsCancelled) {
    dialogs.kinds = {kBitmap, kBitmap};
    dialogs.bitmapName = "STONE.JPG";
    ASSERT_TRUE(editor.Add()); // Cancel: the texture stays with its default picture
    dialogs.answers = {true};
    ASSERT_TRUE(editor.Add());
    EXPECT_EQ(editor.TextureNames(),
              (std::vector<std::string>{"Bitmap PLAIN.JPG", "Bitmap STONE.JPG"}));
    EXPECT_EQ(editor.Selected(), 1);
}

TEST_F(MaterialEditorTest, PropertiesRenamesAndSelectsAndMarksEvenAfterCancel) {
    dialogs.kinds = {kBitmap, kWood};
    ASSERT_TRUE(editor.Add());
    ASSERT_TRUE(editor.Add());
    doc.SetModifiedFlag(false);
    editor.Select(-1);
    EXPECT_FALSE(editor.Properties()); // nothing selected
    editor.Select(0);
    dialogs.bitmapName = "ZEBRA.JPG";
    dialogs.answers = {true};
    ASSERT_TRUE(editor.Properties());
    EXPECT_EQ(editor.TextureNames(), (std::vector<std::string>{"Bitmap ZEBRA.JPG", "Wood"}));
    // Sorting is by text without regard to case, as the list box sorts.
    EXPECT_EQ(editor.Selected(), 0);
    doc.SetModifiedFlag(false);
    ASSERT_TRUE(editor.Properties()); // Cancel
    EXPECT_TRUE(doc.IsModified());
}

// The window used to share its textures with the document, so a dropped texture was
// destroyed while the document still listed it.
TEST_F(MaterialEditorTest, DropLeavesTheDocumentsTexturesAlone) {
    doc.textures.push_back(std::make_unique<VWoodTexture>());
    VTexture* held = doc.textures[0].get();
    editor.TakeFromDocument();
    editor.Select(0);
    ASSERT_TRUE(editor.Drop());
    EXPECT_EQ(editor.TextureCount(), 0u);
    ASSERT_EQ(doc.textures.size(), 1u);
    EXPECT_EQ(doc.textures[0].get(), held);
    EXPECT_EQ(held->GetName(), "Wood"); // still a whole texture
    editor.PutIntoDocument();
    EXPECT_TRUE(doc.textures.empty());
}

TEST_F(MaterialEditorTest, ChangesMarkTheTitleOnceUntilSaved) {
    editor.Values().color = {10, 0, 0};
    editor.ValueChanged("Color");
    editor.Values().color = {20, 0, 0};
    editor.ValueChanged("Color");
    EXPECT_EQ(doc.GetTitle(), "MAT1.MAT*");
    doc.SetModifiedFlag(false); // a save
    EXPECT_EQ(doc.GetTitle(), "MAT1.MAT");
    editor.ValueChanged("Hardness");
    EXPECT_EQ(doc.GetTitle(), "MAT1.MAT*");
}

TEST_F(MaterialEditorTest, UndoAndRedoTakeBackAddsDropsPropertiesAndTyping) {
    int changes = 0, restores = 0;
    editor.onChanged = [&] { ++changes; };
    editor.onRestored = [&] { ++restores; };
    dialogs.kinds = {kWood};
    ASSERT_TRUE(editor.Add());
    editor.Select(0);
    dialogs.answers = {true};
    ASSERT_TRUE(editor.Properties()); // radial waves 0 -> 1
    // Typing into one field makes one step.
    for (double h : {2.0, 25.0, 250.0}) {
        editor.Values().hardness = h;
        editor.ValueChanged("Hardness");
    }
    ASSERT_TRUE(editor.Drop());
    EXPECT_EQ(editor.UndoText(), "Drop Texture");

    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(editor.TextureCount(), 1u);
    EXPECT_EQ(editor.UndoText(), "Change Hardness");
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Values().hardness, 10.0);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(static_cast<VWoodTexture&>(editor.TextureAt(0)).radialWaves, 0.0);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.TextureCount(), 0u);
    EXPECT_FALSE(editor.CanUndo());

    ASSERT_TRUE(editor.Redo());
    ASSERT_TRUE(editor.Redo());
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(editor.Values().hardness, 250.0);
    EXPECT_EQ(static_cast<VWoodTexture&>(editor.TextureAt(0)).radialWaves, 1.0);
    EXPECT_EQ(editor.RedoText(), "Drop Texture");
    EXPECT_EQ(restores, 7);
    EXPECT_GT(changes, restores);

    // A new edit drops what could be redone; a cancelled dialog makes no step.
    editor.Values().name = "x";
    editor.ValueChanged("Name");
    EXPECT_FALSE(editor.CanRedo());
    ASSERT_TRUE(editor.Properties()); // Cancel
    EXPECT_EQ(editor.UndoText(), "Change Name");
}

TEST_F(MaterialEditorTest, TheStoredBytesFollowTheWindowNotTheDocument) {
    dialogs.kinds = {kCheck};
    ASSERT_TRUE(editor.Add());
    editor.Values().name = "window";
    CMaterialDoc fromBytes;
    fromBytes.LoadFromBytes(editor.MaterialBytes());
    EXPECT_EQ(fromBytes.name, "window");
    ASSERT_EQ(fromBytes.textures.size(), 1u);
    EXPECT_TRUE(doc.textures.empty());
    EXPECT_EQ(doc.name, "");
}

// The window's steps live in the document's history, so the generic Undo of a document
// reaches them and undoing back to the saved state clears the mark.
TEST_F(MaterialEditorTest, StepsLiveInTheDocumentsHistory) {
    int restores = 0;
    editor.onRestored = [&] { ++restores; };
    doc.History().MarkSaved();
    editor.Values().hardness = 50.0;
    editor.ValueChanged("Hardness");
    EXPECT_EQ(doc.History().UndoCount(), 1u);
    EXPECT_EQ(doc.History().UndoLabel(), "Change Hardness");
    EXPECT_TRUE(doc.IsModified());

    ASSERT_TRUE(doc.Undo()); // as a document command would undo it
    EXPECT_EQ(editor.Values().hardness, 10.0);
    EXPECT_EQ(restores, 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "MAT1.MAT");
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(editor.Values().hardness, 50.0);
    EXPECT_TRUE(doc.IsModified());

    // Typing after a redo starts a step of its own: undo goes back to 50, not to 10.
    editor.Values().hardness = 60.0;
    editor.ValueChanged("Hardness");
    EXPECT_EQ(doc.History().UndoCount(), 2u);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Values().hardness, 50.0);

    // A history emptied behind the editor's back takes no more typing into its old step.
    doc.History().Clear();
    editor.Values().hardness = 70.0;
    editor.ValueChanged("Hardness");
    EXPECT_EQ(doc.History().UndoCount(), 1u);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Values().hardness, 50.0);
}

TEST(MaterialEditorLifetime, TheStepsGoWithTheEditor) {
    CMaterialDoc doc;
    ScriptedDialogs dialogs;
    {
        VMaterialEditor editor(doc, dialogs);
        editor.TakeFromDocument();
        editor.Values().name = "gone";
        editor.ValueChanged("Name");
        EXPECT_TRUE(doc.History().CanUndo());
    }
    // The steps would put states back through the editor that is gone.
    EXPECT_FALSE(doc.History().CanUndo());
    EXPECT_FALSE(doc.Undo());
}
