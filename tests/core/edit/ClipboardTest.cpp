// The clipboard: kinds per level, pasting roots and elements, clones, refused data, the file.
#include "edit/Clipboard.h"
#include "EditTestSupport.h"
#include "edit/DeleteJoin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace edittest;

/// A desktop clipboard shared by two running instances.
class SharedDesktop : public VSystemClipboard {
public:
    // Leaves `generation` alone; a test that wants a change to be noticed raises it itself.
    void Put(const std::vector<uint8_t>& p) override { payload = p; }
    std::optional<std::vector<uint8_t>> Get() const override {
        // Counts each access, so a test can tell a cached answer from a fresh read; `reads` is
        // mutable because Get is const.
        ++reads;
        return payload;
    }
    uint64_t Generation() const override { return generation; }
    // Empty until the first Put, like a desktop on which nothing has been copied.
    std::optional<std::vector<uint8_t>> payload;
    uint64_t generation = 0; // 0: the desktop cannot tell its changes
    mutable int reads = 0;
};

/// A form with 8 points in a row and, in one layer, two triangles over the first four.
VObject* EightPointForm(Workspace& w, const std::string& name) {
    VObject* form = w.AddForm(name, true);
    VLayer* layer = AddLayer(*form);
    // Point i lies at (i, i*i, 1), for example point 7 at (7, 49, 1). Each position is different,
    // so a pasted point can be traced to its source, and no three points lie on a line.
    std::vector<VPoint*> p;
    for (int i = 0; i < 8; ++i)
        p.push_back(AddPoint(*form, {double(i), double(i * i), 1}));
    // The triangles share points 1 and 2, and points 4 to 7 belong to neither. Copying one
    // triangle therefore takes 3 points and copying the layer takes 4, not 8.
    AddPolygon(*layer, {p[0], p[1], p[2]});
    AddPolygon(*layer, {p[1], p[2], p[3]});
    return form;
}

TEST(Clipboard, PointsCopiedFromOneFormArePastedIntoAnother) {
    Workspace w;
    VClipboard clipboard;
    VObject* source = EightPointForm(w, "a");
    std::vector<VPoint*> points = Members<VPoint>(source->Points());
    // Level 1 works on points; later tests use 0 for roots, 2 for layers and 3 for polygons.
    w.doc->EditState().level = 1;
    for (int i : {2, 5, 7})
        source->Points().Select(points[size_t(i)], true);
    VEditContext ctx = w.Context();
    EXPECT_TRUE(CanCopy(*w.doc));
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    // Kinds are numbered differently from levels: 1 is roots, 2 polygons, 3 points and 4 layers.
    EXPECT_EQ(clipboard.Kind(), 3);

    VObject* target = w.AddForm("b");
    target->Axis().SetPosition({100, 0, 0});
    target->RefreshDerived();
    // The paste goes into the form selected now, not the one copied from.
    w.SelectRoots({target});
    EXPECT_TRUE(CanPaste(*w.doc, clipboard));
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    std::vector<VPoint*> pasted = Members<VPoint>(target->Points());
    ASSERT_EQ(pasted.size(), 3u);
    // The selected points in list order: the last selected first.
    EXPECT_EQ(pasted[0]->localPosition, CVector(7, 49, 1));
    EXPECT_EQ(pasted[2]->localPosition, CVector(2, 4, 1));
    // Local positions are kept, so the point moves with the new form's axis: 7 + 100 = 107.
    EXPECT_EQ(pasted[0]->worldPosition, CVector(107, 49, 1));
    // The source points were selected when copied, but that state is not carried over.
    EXPECT_FALSE(pasted[0]->IsSelected());
    EXPECT_EQ(target->Points().GetSelectedCount(), 0);
    EXPECT_TRUE(w.doc->IsModified());
}

TEST(Clipboard, PolygonsAndLayersCarryTheirPointsAndAreAcceptedOnlyAtTheirLevel) {
    Workspace w;
    VClipboard clipboard;
    VObject* form = EightPointForm(w, "a");
    VLayer* layer = form->CurrentLayer();
    VPolygon* second = Members<VPolygon>(layer->Polygons())[1];
    // The polygon is selected inside a layer that is itself selected; the layer's selection is
    // used again for the level 2 copy below.
    form->Layers().Select(layer, true);
    layer->Polygons().Select(second, true);
    w.doc->EditState().level = 3;
    VEditContext ctx = w.Context();
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    EXPECT_EQ(clipboard.Kind(), 2);
    // The copy leaves the point selection equal to the copied points.
    EXPECT_EQ(form->Points().GetSelectedCount(), 3);
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    // 8 points plus the 3 corners of the one copied triangle; the form's other points stay out of
    // the copy.
    EXPECT_EQ(form->Points().GetCount(), 11u);
    ASSERT_EQ(layer->Polygons().GetCount(), 3u);
    VPolygon* copy = static_cast<VPolygon*>(layer->Polygons().GetTail());
    // The rings match in position, while the next check shows that the corners are separate
    // points.
    EXPECT_EQ(Ring(*copy), Ring(*second));
    EXPECT_FALSE(copy->Points().Contains(*second->Points().begin())); // new points

    w.doc->EditState().level = 2;
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    EXPECT_EQ(clipboard.Kind(), 4);
    w.doc->EditState().level = 3;
    // A clipboard holding layers is refused at the polygon level and accepted again at level 2.
    EXPECT_FALSE(CanPaste(*w.doc, clipboard));
    w.doc->EditState().level = 2;
    ASSERT_TRUE(CanPaste(*w.doc, clipboard));
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    ASSERT_EQ(form->Layers().GetCount(), 2u);
    // The layer was copied after the first paste, so it holds the two original triangles and the
    // pasted one.
    EXPECT_EQ(static_cast<VLayer*>(form->Layers().GetTail())->Polygons().GetCount(), 3u);
    // The copied layer uses 7 points: 4 under the original triangles and 3 under the pasted one.
    EXPECT_EQ(form->Points().GetCount(), 11u + 7);
}

TEST(Clipboard, PolygonsAreNotPastedIntoAFormWithoutLayers) {
    Workspace w;
    VClipboard clipboard;
    VObject* form = EightPointForm(w, "a");
    VLayer* layer = form->CurrentLayer();
    form->Layers().Select(layer, true);
    layer->Polygons().Select(layer->Polygons().GetHead(), true);
    w.doc->EditState().level = 3;
    VEditContext ctx = w.Context();
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    // This form gets no layer, so pasted polygons have nowhere to go.
    VObject* empty = w.AddForm("b");
    w.SelectRoots({empty});
    EXPECT_FALSE(PasteCommand(ctx, clipboard));
    ASSERT_EQ(w.shell.messages.size(), 1u);
    EXPECT_EQ(w.shell.messages[0].text, kPasteNeedsLayerMessage);
    // The refusal leaves no points behind either, although the copied polygon carries three.
    EXPECT_EQ(empty->Points().GetCount(), 0u);
}

TEST(Clipboard, RootsPastedTwiceAreNewRootsWithUniqueFormFiles) {
    Workspace w;
    VClipboard clipboard;
    VObject* form = EightPointForm(w, "a");
    VCamera* camera = w.AddRoot<VCamera>(true);
    camera->SetName("Cam1");
    VEditContext ctx = w.Context();
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    EXPECT_EQ(clipboard.Kind(), 1);
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    auto roots = Members<VRoot>(w.doc->Roots());
    // Two originals and two pastes of two roots each.
    ASSERT_EQ(roots.size(), 6u);
    std::set<std::string> keys;
    int cameras = 0;
    for (VRoot* root : roots) {
        // Only the two originals may still be selected; pasted roots arrive unselected.
        EXPECT_FALSE(root->IsSelected() && root != form && root != camera);
        if (root->IsKindOf(VObject::classInfo)) {
            // The set drops duplicates, so two forms sharing a file key would leave fewer than the
            // 3 keys expected below.
            keys.insert(FormFileKey(*static_cast<VObject*>(root), w.app));
            EXPECT_EQ(static_cast<VObject*>(root)->Points().GetCount(), 8u);
        } else {
            // Camera names, unlike form file keys, may repeat.
            EXPECT_EQ(root->GetName(), "Cam1");
            ++cameras;
        }
    }
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(cameras, 3);
}

TEST(Clipboard, ClonesFollowTheirMasterOnlyWhileItExists) {
    Workspace w;
    VClipboard clipboard;
    VObject* master = EightPointForm(w, "master");
    VObject* clone = w.AddForm("clone");
    // The link is made by hand on both sides: the clone gets its master, and the master's count
    // goes to 1.
    clone->SetMaster(master);
    master->AddClone();
    clone->RefreshFromMaster();
    VEditContext ctx = w.Context();

    w.SelectRoots({master}); // a copied master is no master
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    EXPECT_FALSE(static_cast<VObject*>(w.doc->Roots().GetTail())->IsMaster());

    w.SelectRoots({clone}); // a copied clone is a clone of the same master
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    // Pasted roots are appended, so the newest is at the tail.
    auto* pasted = static_cast<VObject*>(w.doc->Roots().GetTail());
    EXPECT_EQ(pasted->GetMaster(), master);
    // One clone from the setup and one from the paste.
    EXPECT_EQ(master->GetCloneCount(), 2);
    EXPECT_EQ(pasted->Points().GetCount(), 8u);

    // The master goes; a new form takes its place in memory: the paste is refused.
    w.SelectRoots({master});
    // The answer is queued before the command, which asks for confirmation while it runs.
    w.shell.QueueAnswer(VMessageAnswer::Yes);
    ASSERT_TRUE(DeleteCommand(ctx));
    w.AddForm("newcomer");
    const size_t before = w.doc->Roots().GetCount();
    w.doc->EditState().level = 0;
    // With no root selected at level 0, the refusal comes from the missing master alone, not from
    // the selection.
    w.SelectRoots({});
    EXPECT_FALSE(PasteCommand(ctx, clipboard));
    EXPECT_EQ(w.shell.messages.back().text, kMasterGoneMessage);
    EXPECT_EQ(w.doc->Roots().GetCount(), before);
}

TEST(Clipboard, CutDeletesOnlyAfterASuccessfulCopy) {
    Workspace w;
    VClipboard clipboard;
    VObject* form = EightPointForm(w, "a");
    w.doc->EditState().level = 1;
    VEditContext ctx = w.Context();
    // Nothing selected at the point level: the copy fails and nothing is deleted.
    EXPECT_FALSE(CutCommand(ctx, clipboard));
    EXPECT_EQ(w.shell.messages.back().text, kCopyFailedMessage);
    // Kind 0 is an empty clipboard: the failed copy put nothing there.
    EXPECT_EQ(clipboard.Kind(), 0);
    form->Points().Select(form->Points().GetHead(), true);
    ASSERT_TRUE(CutCommand(ctx, clipboard));
    // One less than the original 8, which also proves that the failed cut removed no point.
    EXPECT_EQ(form->Points().GetCount(), 7u);
    EXPECT_EQ(clipboard.Kind(), 3);
}

TEST(Clipboard, DamagedOrForeignDataIsRefusedWithAMessage) {
    // Declared before the clipboard and so destroyed after it, which keeps the pointer passed
    // below valid for the clipboard's whole life.
    SharedDesktop desktop;
    Workspace w;
    VClipboard clipboard;
    clipboard.SetSystemClipboard(&desktop);
    EightPointForm(w, "a");
    VEditContext ctx = w.Context();
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    // A separate copy, because the loops below overwrite the desktop's payload.
    const std::vector<uint8_t> good = *desktop.payload;
    // Every cut of the stream, and bytes flipped in it, are refused; none crashes.
    const size_t header = good.size() - clipboard.Current()->bytes.size();
    // Starts with an empty stream and lengthens it by 97 bytes each time, always short of the full
    // length.
    for (size_t cut = header; cut < good.size(); cut += 97) {
        std::vector<uint8_t> damaged(good.begin(), good.begin() + long(cut));
        // The shortened stream gets a new header instead of keeping the old one, so what is tested
        // is the reading of the stream itself.
        damaged = clipboard.MakePayload(1, {damaged.begin() + long(header), damaged.end()});
        desktop.payload = damaged;
        w.shell.messages.clear();
        EXPECT_FALSE(PasteCommand(ctx, clipboard));
        EXPECT_EQ(w.shell.messages.size(), 1u);
    }
    for (size_t at = header; at < good.size(); at += 13) {
        std::vector<uint8_t> flipped = good;
        // XOR with a non-zero value always changes the byte. Each round starts from the good
        // payload, so exactly one byte is wrong.
        flipped[at] ^= 0x5A;
        desktop.payload = flipped;
        PasteCommand(ctx, clipboard); // may succeed when only a coordinate changed
    }
    // Foreign data on the desktop clipboard is ignored: the clipboard file is used.
    desktop.payload = std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(VClipboard::ReadPayload(*desktop.payload));
    // Kind 1 comes from this clipboard's own earlier copy, since the desktop's five bytes are no
    // payload.
    EXPECT_EQ(clipboard.Kind(), 1);
    // Some of the flipped payloads may have been pasted, so the roots are cleared to make the
    // count below exact.
    w.doc->Roots().DeleteAll();
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    EXPECT_EQ(w.doc->Roots().GetCount(), 1u);
}

TEST(Clipboard, ACopyInOneInstancePastesIntoAnother) {
    SharedDesktop desktop;
    // Each workspace with its clipboard plays one running program; the desktop is all they share.
    Workspace first, second;
    VClipboard one, two;
    one.SetSystemClipboard(&desktop);
    two.SetSystemClipboard(&desktop);
    EightPointForm(first, "a");
    VEditContext a = first.Context();
    ASSERT_TRUE(CopyCommand(a, one));
    // Clipboard `two` has never copied anything, so its kind can only come from the desktop.
    EXPECT_EQ(two.Kind(), 1);
    VEditContext b = second.Context();
    ASSERT_TRUE(PasteCommand(b, two));
    ASSERT_EQ(second.doc->Roots().GetCount(), 1u);
    EXPECT_EQ(static_cast<VObject*>(second.doc->Roots().GetHead())->PolygonCount(), 2u);
}

TEST(Clipboard, TheFileIsPrivateAndRemovedWithTheClipboard) {
    Workspace w;
    // Declared outside the block because the path is checked again after the clipboard is gone.
    std::string path;
    {
        VClipboard clipboard;
        EightPointForm(w, "a");
        VEditContext ctx = w.Context();
        ASSERT_TRUE(CopyCommand(ctx, clipboard));
        path = clipboard.Path();
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Read and write for the owner, nothing for group and others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // The last "clp" in the path starts right after the last slash, so the file name begins
        // with it.
        EXPECT_EQ(path.rfind("clp"), path.find_last_of('/') + 1);
        // Replacing the file by another under the same name does not change what is pasted.
        ::unlink(path.c_str());
        {
            // The replacement holds 4 bytes, so the check below for more than 4 shows that the
            // content did not come from it.
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fputs("junk", f);
            std::fclose(f);
        }
        ASSERT_TRUE(clipboard.Current());
        EXPECT_GT(clipboard.Current()->bytes.size(), 4u);
        ::unlink(path.c_str());
        ASSERT_TRUE(CopyCommand(ctx, clipboard));
        // The path is asked for again because the new copy may have a different file name.
        path = clipboard.Path();
    }
    struct stat info {};
    // stat must fail now: leaving the block destroyed the clipboard, and its file went with it.
    EXPECT_NE(::stat(path.c_str(), &info), 0);
}

TEST(Clipboard, TheDesktopKindIsReadOncePerChange) {
    SharedDesktop desktop;
    // Any value but 0 tells the clipboard that changes can be recognised, which is what allows it
    // to remember the kind.
    desktop.generation = 1;
    Workspace w;
    VClipboard clipboard;
    clipboard.SetSystemClipboard(&desktop);
    EightPointForm(w, "a");
    VEditContext ctx = w.Context();
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    // Reset after the copy, so that only reads caused by Kind are counted.
    desktop.reads = 0;
    for (int i = 0; i < 5; ++i) // menu updates
        EXPECT_EQ(clipboard.Kind(), 1);
    // The first call reads the desktop; the other four reuse its answer while the generation stays
    // 1.
    EXPECT_EQ(desktop.reads, 1);
    // Another instance copies points: the desktop reports a change.
    VClipboard other;
    other.SetSystemClipboard(&desktop);
    w.doc->EditState().level = 1;
    VObject* form = static_cast<VObject*>(w.doc->Roots().GetHead());
    form->Points().Select(form->Points().GetHead(), true);
    ASSERT_TRUE(CopyCommand(ctx, other));
    // Put does not raise the generation, so the test does it to announce the new content.
    ++desktop.generation;
    EXPECT_EQ(clipboard.Kind(), 3);
    EXPECT_EQ(clipboard.Kind(), 3);
    // One read per generation: the first call after the change reads again, the second does not.
    EXPECT_EQ(desktop.reads, 2);
}

/// A selected form holding one plane of side x side quadrilaterals.
VObject* GridForm(Workspace& w, const std::string& name, int side) {
    VObject* form = w.AddForm(name, true);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // must return the form.
    EXPECT_TRUE(AddPlane(*form, {.horizontalDivisions = side, .verticalDivisions = side}));
    return form;
}

TEST(Clipboard, RootsCopiedTogetherMayHoldMoreThanOneFormFileCan) {
    Workspace w;
    VClipboard clipboard;
    // 100 divisions a side give 101 x 101 = 10,201 points and 10,000 polygons; with the layer that
    // is 20,202 entries.
    for (const char* name : {"a", "b", "c"})
        GridForm(w, name, 100); // 20,202 entries each, 60,606 in all
    VEditContext ctx = w.Context();
    ASSERT_TRUE(CopyCommand(ctx, clipboard));
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    ASSERT_EQ(w.doc->Roots().GetCount(), 6u);
    EXPECT_EQ(static_cast<VObject*>(w.doc->Roots().GetTail())->PolygonCount(), 10000u);
    // No message means that the total of all three forms was not held against the limit for a
    // single form.
    EXPECT_TRUE(w.shell.messages.empty());
}

TEST(Clipboard, ElementsThatWouldOverfillTheFormAreRefused) {
    Workspace w;
    VClipboard clipboard;
    VObject* source = GridForm(w, "source", 100);
    w.SelectRoots({source});
    w.doc->EditState().level = 1;
    // Walks a copy of the list, so the loop does not depend on what Select does to the list
    // itself.
    for (VDrawable* p : std::vector<VDrawable*>(source->Points().begin(), source->Points().end()))
        source->Points().Select(p, true);
    VEditContext ctx = w.Context();
    ASSERT_TRUE(CopyCommand(ctx, clipboard)); // 10,201 points
    ASSERT_TRUE(PasteCommand(ctx, clipboard));
    // 20,202 entries plus 10,201 pasted points. A second paste would bring the form to 40,604,
    // which is refused.
    const size_t full = source->EntryCount(); // 30,403
    EXPECT_FALSE(PasteCommand(ctx, clipboard));
    ASSERT_EQ(w.shell.messages.size(), 1u);
    EXPECT_EQ(w.shell.messages[0].text, kPasteTooLargeMessage);
    EXPECT_EQ(source->EntryCount(), full);
    // Only the successful paste left an undo step; neither the copy nor the refused paste added
    // one.
    EXPECT_EQ(w.doc->History().UndoCount(), 1u);
}

} // namespace
