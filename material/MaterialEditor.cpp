// The material window's rules: values, the sorted working texture list, add/drop/properties, undo.
#include "material/MaterialEditor.h"

#include "material/MaterialDoc.h"
#include "material/Texture.h"
#include "material/TextureDialogs.h"
#include "material/TextureKinds.h"

#include "framework/UndoHistory.h"

#include <algorithm>
#include <cctype>

namespace {
// Clones each texture in list order, so no two lists ever share a texture. Documents, snapshots
// and undo steps can therefore be changed or destroyed independently.
std::vector<std::unique_ptr<VTexture>>
CloneAll(const std::vector<std::unique_ptr<VTexture>>& list) {
    std::vector<std::unique_ptr<VTexture>> copies;
    copies.reserve(list.size());
    for (const auto& texture : list)
        copies.push_back(texture->Clone());
    return copies;
}

/// The stored form of a state: what decides whether an edit changed anything.
std::vector<uint8_t> StateBytes(const VMaterialValues& values,
                                const std::vector<std::unique_ptr<VTexture>>& textures) {
    // A scratch document stands in for the real one, so the bytes follow the file format. It has
    // no view transfer attached, so storing it does not call back into the window. The selection
    // is not part of the bytes.
    CMaterialDoc doc;
    doc.name = values.name;
    doc.color = values.color;
    doc.specular = values.specular;
    doc.reflect = values.reflect;
    doc.filter = values.filter;
    doc.hardness = values.hardness;
    doc.indexOfRefraction = values.indexOfRefraction;
    doc.phong = values.phong ? 1 : 0;
    doc.textures = CloneAll(textures);
    return doc.SaveToBytes();
}
} // namespace

// Defined here because the header only forward-declares VTexture, and destroying the list of
// unique_ptr needs the complete type.
VMaterialEditorState::~VMaterialEditorState() = default;

/// One undo step of the window: its state before and after an edit, put back through the
/// editor (which shows it). Steps live in the document's history.
class VMaterialEditor::Step : public VUndoStep {
public:
    Step(VMaterialEditor& editor, std::string text, std::string mergeKey,
         VMaterialEditorState before, VMaterialEditorState after)
        : editor(editor), text(std::move(text)), mergeKey(std::move(mergeKey)),
          before(std::move(before)), after(std::move(after)) {}
    void Undo() override { editor.Restore(before); }
    void Redo() override { editor.Restore(after); }
    // Counts the stored size of both states, serialising them anew on each call; it is a measure
    // of the content, not of the heap blocks held.
    size_t MemoryBytes() const override {
        return StateBytes(before.values, before.textures).size() +
               StateBytes(after.values, after.textures).size();
    }
    std::string Label() const override { return text; }

    VMaterialEditor& editor;
    std::string text;
    std::string mergeKey;
    VMaterialEditorState before;
    VMaterialEditorState after;
};

// Compares character by character in lower case, so "Wood" and "wood" are equal and "wood" comes
// before "wood 2". The casts keep characters above 127 from reaching tolower as negative values,
// which is undefined.
bool TextureNameLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

VMaterialEditor::VMaterialEditor(CMaterialDoc& document, VTextureDialogs& dialogs)
    : document(document), dialogs(dialogs) {}

VMaterialEditor::~VMaterialEditor() {
    // The steps put states back through this editor: they go with it.
    document.History().Clear();
}

void VMaterialEditor::TakeFromDocument() {
    values.name = document.name;
    values.color = document.color;
    values.specular = document.specular;
    values.reflect = document.reflect;
    values.filter = document.filter;
    values.hardness = document.hardness;
    values.indexOfRefraction = document.indexOfRefraction;
    values.phong = document.phong != 0;
    textures.clear();
    selected = -1;
    // Inserting one by one sorts the list, while textures of equal name keep the order they had in
    // the document.
    for (const auto& texture : document.textures)
        Insert(texture->Clone());
    // Comes last, because it snapshots the state just taken as the baseline that Record compares
    // later edits with.
    ClearHistory();
}

void VMaterialEditor::PutIntoDocument() const {
    document.phong = values.phong ? 1 : 0;
    document.hardness = values.hardness;
    document.indexOfRefraction = values.indexOfRefraction;
    document.color = values.color;
    document.specular = values.specular;
    document.reflect = values.reflect;
    document.filter = values.filter;
    document.name = values.name;
    // The document gets its own copies: the window keeps working on its textures.
    document.textures = CloneAll(textures);
}

std::vector<uint8_t> VMaterialEditor::MaterialBytes() const {
    return StateBytes(values, textures);
}

std::vector<std::string> VMaterialEditor::TextureNames() const {
    std::vector<std::string> names;
    names.reserve(textures.size());
    for (const auto& texture : textures)
        names.push_back(texture->GetName());
    return names;
}

// An index outside the current list clears the selection instead of being clamped to a neighbour.
void VMaterialEditor::Select(int index) {
    selected = (index >= 0 && size_t(index) < textures.size()) ? index : -1;
}

// Needs a list that is already sorted, since the place is found by binary search. Adding "Marble"
// to "Bitmap", "marble", "Wood" gives index 2, behind its equal. The name is read before the
// texture is moved away.
int VMaterialEditor::Insert(std::unique_ptr<VTexture> texture) {
    const std::string name = texture->GetName();
    // A new entry goes after the entries of equal text.
    auto at = std::upper_bound(textures.begin(), textures.end(), name,
                               [](const std::string& n, const std::unique_ptr<VTexture>& t) {
                                   return TextureNameLess(n, t->GetName());
                               });
    const int index = int(at - textures.begin());
    textures.insert(at, std::move(texture));
    return index;
}

void VMaterialEditor::Resort(int index) {
    // The move leaves a null entry behind. It has to be erased before Insert searches, because the
    // comparison calls GetName on the entries it visits. The index must be valid.
    std::unique_ptr<VTexture> texture = std::move(textures[size_t(index)]);
    textures.erase(textures.begin() + index);
    selected = Insert(std::move(texture));
}

void VMaterialEditor::MarkModified() {
    if (!document.IsModified()) document.SetModifiedFlag();
}

bool VMaterialEditor::Add() {
    int kind = 0;
    if (!dialogs.ChooseTextureKind(kind)) return false;
    std::unique_ptr<VTexture> texture = CreateTextureOfKind(kind);
    if (!texture) return false;
    // Moving the unique_ptr transfers ownership but leaves the texture where it is, so this
    // reference stays usable after the insertion.
    VTexture& added = *texture;
    int index = Insert(std::move(texture));
    selected = index;
    added.EditProperties(dialogs);
    // The dialog may have changed the name, which would leave the entry out of order and break
    // later binary searches.
    Resort(index);
    MarkModified();
    Record("Add Texture", "");
    return true;
}

bool VMaterialEditor::Drop() {
    if (selected < 0 || size_t(selected) >= textures.size()) return false;
    textures.erase(textures.begin() + selected);
    selected = -1;
    MarkModified();
    Record("Drop Texture", "");
    return true;
}

// After a dialog that changed nothing, Record finds equal bytes and adds no undo step, although
// the document is already marked modified.
bool VMaterialEditor::Properties() {
    if (selected < 0 || size_t(selected) >= textures.size()) return false;
    textures[size_t(selected)]->EditProperties(dialogs);
    Resort(selected);
    MarkModified();
    Record("Texture Properties", "");
    return true;
}

// The field name doubles as the merge key. Add, Drop and Properties pass an empty key, which keeps
// their steps from merging.
void VMaterialEditor::ValueChanged(const std::string& field) {
    MarkModified();
    Record("Change " + field, field);
}

VMaterialEditorState VMaterialEditor::Snapshot() const {
    VMaterialEditorState state;
    state.values = values;
    state.textures = CloneAll(textures);
    state.selected = selected;
    return state;
}

void VMaterialEditor::Restore(const VMaterialEditorState& state) {
    values = state.values;
    // Clones again instead of taking the state's textures, so the same step can be undone and
    // redone repeatedly.
    textures = CloneAll(state.textures);
    // Follows the list assignment, because Select checks the index against the current list.
    Select(state.selected);
    MarkModified();
    // Typing after an undo or redo starts a step of its own, and the new baseline makes that step
    // begin at the restored state.
    mergeOpen = false;
    recorded = std::make_unique<VMaterialEditorState>(Snapshot());
    if (onRestored) onRestored();
    if (onChanged) onChanged();
}

void VMaterialEditor::ClearHistory() {
    document.History().Clear();
    // The pointer refers to a step owned by the history just cleared, so it must not outlive it.
    lastStep = nullptr;
    mergeOpen = false;
    recorded = std::make_unique<VMaterialEditorState>(Snapshot());
}

void VMaterialEditor::Record(const std::string& text, const std::string& mergeKey) {
    // Without a baseline the current state becomes it, so this call sees no difference and records
    // no step.
    if (!recorded) recorded = std::make_unique<VMaterialEditorState>(Snapshot());
    VMaterialEditorState now = Snapshot();
    // A different selection alone makes no step, but it still reaches the baseline below.
    const bool changed =
        StateBytes(now.values, now.textures) != StateBytes(recorded->values, recorded->textures);
    if (changed) {
        VUndoHistory& history = document.History();
        // Typing into one field makes one step: while that step is still the newest (the
        // history is as long as right after its push, nothing undone), it takes the later
        // state. The counts are checked first: a cleared history no longer holds the step.
        const bool merge = mergeOpen && lastStep && !mergeKey.empty() && !history.CanRedo() &&
                           history.UndoCount() == lastUndoCount && lastStep->mergeKey == mergeKey;
        if (merge) {
            // Only the later state is replaced. Typing "Red" letter by letter into an empty name
            // leaves one step from "" to "Red".
            lastStep->after = Snapshot();
        } else {
            // The old baseline is moved into the step as its earlier state, which empties it; the
            // assignment after this block fills it again.
            auto step =
                std::make_unique<Step>(*this, text, mergeKey, std::move(*recorded), Snapshot());
            lastStep = step.get();
            document.RecordStep(std::move(step));
            // Read after the push, so that any later push or undo shows up as a different count or
            // as an available redo.
            lastUndoCount = history.UndoCount();
        }
        mergeOpen = true;
    }
    *recorded = std::move(now);
    if (onChanged) onChanged();
}

bool VMaterialEditor::CanUndo() const {
    return document.History().CanUndo();
}

bool VMaterialEditor::CanRedo() const {
    return document.History().CanRedo();
}

std::string VMaterialEditor::UndoText() const {
    return document.History().UndoLabel();
}

std::string VMaterialEditor::RedoText() const {
    return document.History().RedoLabel();
}

bool VMaterialEditor::Undo() {
    return document.Undo();
}

bool VMaterialEditor::Redo() {
    return document.Redo();
}
