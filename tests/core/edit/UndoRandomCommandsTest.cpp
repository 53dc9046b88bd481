// A long random run of the editing commands on the demo workspace, with level and mode
// changes, selections and transform drags between them: undoing everything gives the
// files of the demo back byte for byte, redoing everything gives the last state.
#include "EditTestSupport.h"
#include "edit/Clipboard.h"
#include "edit/DeleteJoin.h"
#include "edit/ExtrudeLathe.h"
#include "edit/LevelContext.h"
#include "edit/LevelsAndModes.h"
#include "edit/PrimitiveCommand.h"
#include "edit/Selection.h"
#include "framework/FileServices.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace fs = std::filesystem;

namespace {

using namespace edittest;
using Bytes = std::vector<uint8_t>;

// Checks undo and redo over a long mixed history, both in memory through SavedBytes and on disk
// through DemoFiles. The test copies the demo into a temporary directory, opens it and runs 1500
// rounds, each perhaps toggling a selection and then running one command drawn at random. It then
// undoes step by step, keeping each state on a stack, saves and compares the files with the first
// ones, and redoes while taking the states off again. The draws all come from one generator, so an
// added or removed draw changes every round after it.
std::map<std::string, Bytes> DemoFiles(const fs::path& root) {
    std::map<std::string, Bytes> files;
    // Takes the files whose names begin with DEMO in these two directories. The key is the bare
    // file name, so equal names in both would overwrite one another.
    for (const char* kind : {"WORKSPCE", "FORM"})
        for (const auto& entry : fs::directory_iterator(root / kind))
            if (entry.path().filename().string().rfind("DEMO", 0) == 0)
                files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

template <class T> T* Pick(std::mt19937& random, const std::vector<T*>& from) {
    // Without this check size() - 1 would wrap round to a huge upper bound. The distribution
    // includes both its ends.
    if (from.empty()) return nullptr;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
}

} // namespace

TEST(UndoRandomCommands, EveryCommandUndoneGivesTheDemoBackAndRedoneTheLastState) {
    Workspace w;
    // The test works on copies, because it saves over the opened workspace near the end.
    for (const char* kind : {"WORKSPCE", "FORM", "RENDER", "ENVIRONM", "MATERIAL"})
        fs::copy(fs::path(VELTRAX_BINARY_DIR) / kind, w.temp.path / kind,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string wsp = (w.temp.path / "WORKSPCE" / "DEMO.WSP").string();
    ASSERT_TRUE(w.doc->OnOpenDocument(wsp, w.shell));
    CVeltraxDoc& doc = *w.doc;
    const std::map<std::string, Bytes> original = DemoFiles(w.temp.path);
    const auto start = SavedBytes(doc);

    VLevelHost host;
    VLevelContext level{doc, w.shell, host};
    // The last member is a callback that lets an editing command go back to Select mode through
    // the same level context the test uses.
    VEditContext ctx{doc, w.shell, w.dialogs, w.views, [&] { ChangeMode(level, kModeSelect); }};
    // Lives through all the rounds, so a paste may use something copied many steps earlier at
    // another level.
    VClipboard clipboard;
    w.dialogs.chosen = VPrimitiveKind::Box;
    w.dialogs.box = [](VBoxDefinition& d) {
        // One division keeps each added box at 8 points and 6 polygons, so that the saved states
        // stay small.
        d.divisions = 1;
        return true;
    };
    w.dialogs.extrude = [](VExtrudeData& d) {
        d.divisions = 2;
        return true;
    };

    // A fixed seed, so that a failing run can be repeated with the same library.
    std::mt19937 random(11);
    auto chance = [&](int percent) {
        // Draws 0 to 99, so 70 accepts the 70 values from 0 to 69.
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    auto amount = [&] { return std::uniform_real_distribution<double>(-15, 15)(random); };
    for (int round = 0; round < 1500; ++round) {
        // Selections between the commands: a root (when none is selected below the
        // Root level too), or an element of the first selected root.
        if (chance(70)) {
            const int at = doc.EditState().level;
            std::vector<VDrawable*> roots(doc.Roots().begin(), doc.Roots().end());
            VDrawable* root = Pick(random, roots);
            if ((at == kLevelRoot || !FirstSelectedRoot(doc)) && root) {
                // Passes the opposite of the present state, so repeated picks select and deselect,
                // and several elements can be selected at once.
                doc.Roots().Select(root, !root->IsSelected());
            } else if (VRoot* first = FirstSelectedRoot(doc)) {
                // The root may have no list for this level, in which case the round leaves the
                // selection as it is.
                if (VObList* list = first->GetLevelList(at)) {
                    std::vector<VDrawable*> members(list->begin(), list->end());
                    if (VDrawable* element = Pick(random, members))
                        list->Select(element, !element->IsSelected());
                }
            }
        }
        switch (std::uniform_int_distribution<int>(0, 11)(random)) {
        case 0:
        case 1:
            ChangeLevel(level, std::uniform_int_distribution<int>(0, 3)(random), true);
            break;
        case 2:
            SelectAll(level);
            break;
        case 3:
        case 10:
        case 11: {
            // A transform mode with a drag or two, as the mouse makes them; the
            // next mode change commits.
            const int mode = std::uniform_int_distribution<int>(kModeScale, kModeMove)(random);
            ChangeMode(level, mode);
            const int at = doc.EditState().level;
            for (int drag = 0; drag < 2; ++drag) {
                // Opens the edit before anything moves, so that the step starts from the untouched
                // state. Nothing in this loop closes it.
                doc.OpenEdit(ModeLabel(mode));
                const CVector d(amount(), amount(), amount());
                for (const VScopeEntry& entry : EditScope(doc))
                    for (VDrawable* element : *entry.list) {
                        // The scope lists hold all elements of the level, and a drag touches only
                        // the selected ones.
                        if (!element->IsSelected()) continue;
                        if (mode == kModeMove && element->CanMove())
                            entry.root->MoveAtDrag(at, element, element->GetPosition() + d);
                        else if (mode == kModeRotate && element->CanRotate())
                            entry.root->RotateAtDrag(at, element, element->GetRotation() + d);
                        else if (mode == kModeScale && element->CanScale())
                            entry.root->ScaleAtDrag(at, element, element->GetScale() * 1.1);
                    }
            }
            // In the other half of the cases the transform mode stays on, so the next commands
            // meet an edit that is still open.
            if (chance(50)) ChangeMode(level, kModeSelect);
            break;
        }
        case 4:
            // Whole objects only while there are a few left to edit.
            if (doc.EditState().level != kLevelRoot || doc.Roots().GetCount() > 4)
                DeleteCommand(ctx);
            break;
        case 5:
            // Delete and Join are called without asking first, so they also run when the selection
            // gives them nothing to do.
            JoinCommand(ctx);
            break;
        case 6:
            // Adding, extruding, copying and pasting are attempted only when their own check
            // allows it.
            if (CanAddPrimitive(doc)) AddPrimitive(ctx);
            break;
        case 7:
            if (CanExtrudeOrLathe(doc)) ExtrudeCommand(ctx);
            break;
        case 8:
            if (CanCopy(doc)) CopyCommand(ctx, clipboard);
            break;
        case 9:
            if (CanPaste(doc, clipboard)) PasteCommand(ctx, clipboard);
            break;
        }
    }
    // Commits a drag that is still open, so that the last state and the step count below include
    // it.
    ChangeMode(level, kModeSelect);
    // Guards against a run in which most commands did nothing and the comparisons below would
    // prove little.
    ASSERT_GT(doc.History().UndoCount(), 300u);
    const auto last = SavedBytes(doc);

    // Undone one by one, then redone one by one: each redo gives back the state
    // that was there before its step was undone.
    std::vector<std::vector<Bytes>> states;
    while (doc.CanUndo()) {
        // Saved before the undo, so the top of the stack is always the state that the next redo
        // must bring back.
        states.push_back(SavedBytes(doc));
        doc.Undo();
    }
    EXPECT_TRUE(SavedBytes(doc) == start) << "undoing everything gives the opened state";
    // Back at the opened state the document must count as unmodified, although 1500 rounds have
    // passed.
    EXPECT_FALSE(doc.IsModified());
    // Saves over the copy that was opened. It happens between undo and redo, so saving must not
    // discard the steps waiting to be redone.
    ASSERT_TRUE(doc.OnSaveDocument(wsp, w.shell));
    const std::map<std::string, Bytes> saved = DemoFiles(w.temp.path);
    // Goes through the original names only: each must still exist with the same bytes, while an
    // additional file would not fail the test.
    for (const auto& [name, bytes] : original)
        EXPECT_TRUE(saved.count(name) && saved.at(name) == bytes) << name << " differs";

    while (doc.CanRedo()) {
        // More redos than undos would find the stack empty, and back() on an empty vector is
        // undefined.
        ASSERT_FALSE(states.empty());
        doc.Redo();
        // The printed number is the count of states still held, so it runs down from the number of
        // undos to 1.
        EXPECT_TRUE(SavedBytes(doc) == states.back()) << "redo of step " << states.size();
        states.pop_back();
    }
    EXPECT_TRUE(SavedBytes(doc) == last) << "redoing everything gives the last state";
}
