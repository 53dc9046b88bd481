// VMaterialEditor: the material window's working state and rules, without any widget.
#pragma once

#include "model/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMaterialDoc;
class VTexture;
class VTextureDialogs;

/// The values the material window's controls show.
struct VMaterialValues {
    std::string name;
    CVector color, specular, reflect, filter;
    double hardness = 10.0;
    double indexOfRefraction = 1.0;
    bool phong = true;
};

/// What one moment of the material window holds: its values, its texture list (copies) and
/// the selected entry. Undo and redo put such a state back.
struct VMaterialEditorState {
    VMaterialValues values;
    std::vector<std::unique_ptr<VTexture>> textures;
    int selected = -1;

    VMaterialEditorState() = default;
    VMaterialEditorState(VMaterialEditorState&&) = default;
    VMaterialEditorState& operator=(VMaterialEditorState&&) = default;
    ~VMaterialEditorState();
};

/// The material window without widgets. It holds the values of the controls and its own
/// working copies of the textures, kept in the order of their names (the window's list is
/// sorted), so that dropping a texture never destroys one the document still holds. The
/// document gets copies of the working textures, in list order, whenever the values are
/// taken back. Every change marks the document modified once (one "*" in the title).
class VMaterialEditor {
public:
    static constexpr float kHardnessMin = 0.01f, kHardnessMax = 30000.0f;
    static constexpr double kIndexMin = 0.01, kIndexMax = 100.0;

    VMaterialEditor(CMaterialDoc& document, VTextureDialogs& dialogs);
    ~VMaterialEditor();
    VMaterialEditor(const VMaterialEditor&) = delete;
    VMaterialEditor& operator=(const VMaterialEditor&) = delete;

    /// Copies the document's values and its textures (head to tail, then sorted by name).
    void TakeFromDocument();
    /// Puts the values and copies of the working textures, in list order, into the document.
    void PutIntoDocument() const;
    /// The document as it would be stored now (values, textures in list order), as bytes of
    /// its file; the document itself is left alone.
    std::vector<uint8_t> MaterialBytes() const;

    VMaterialValues& Values() { return values; }
    const VMaterialValues& Values() const { return values; }

    /// The list entries' texts, in list order.
    std::vector<std::string> TextureNames() const;
    size_t TextureCount() const { return textures.size(); }
    VTexture& TextureAt(size_t index) const { return *textures[index]; }
    /// The selected entry, -1 for none.
    int Selected() const { return selected; }
    void Select(int index);

    /// Add: the chooser, a new texture of the chosen kind in the list, its properties
    /// dialog, the entry renamed after the dialog and selected. The texture stays even when
    /// its dialog was cancelled. False (nothing added) when the chooser was cancelled or no
    /// kind was chosen.
    bool Add();
    /// Drop: removes the selected entry and its working texture. False when none is selected.
    bool Drop();
    /// Properties: the selected texture's dialog, then its entry renamed and selected; the
    /// document is marked modified even after Cancel. False when none is selected.
    bool Properties();

    /// A change of a value in the window: marks the document modified and tells the listener.
    /// `field` names what changed (consecutive changes of one field make one undo step).
    void ValueChanged(const std::string& field);

    /// Undo and redo of the window's edits (values, textures added, dropped or changed),
    /// kept as steps in the document's undo history; undoing back to the saved state clears
    /// the modified mark.
    bool CanUndo() const;
    bool CanRedo() const;
    /// The text of the edit that Undo (Redo) would take back ("" when none).
    std::string UndoText() const;
    std::string RedoText() const;
    bool Undo();
    bool Redo();
    /// Forgets the undo history (a new document state was taken).
    void ClearHistory();

    /// A copy of the window's current state.
    VMaterialEditorState Snapshot() const;
    /// Puts a state back (copies of its textures) and tells the listener.
    void Restore(const VMaterialEditorState& state);

    /// Called after every change of the window's state (values, list, undo, redo), so the
    /// window can show it and the live preview can start again.
    std::function<void()> onChanged;
    /// Called after undo or redo put a state back: the window fills its controls again.
    std::function<void()> onRestored;

private:
    class Step;

    void MarkModified();
    /// Inserts a texture at its sorted place and returns that index.
    int Insert(std::unique_ptr<VTexture> texture);
    /// Takes the entry out and puts it back under its current name; selects it.
    void Resort(int index);
    /// Records the change since the last recorded state as an undo step.
    void Record(const std::string& text, const std::string& mergeKey);

    CMaterialDoc& document;
    VTextureDialogs& dialogs;
    VMaterialValues values;
    std::vector<std::unique_ptr<VTexture>> textures;
    int selected = -1;

    Step* lastStep = nullptr; // the step pushed last, while it may still take more typing
    size_t lastUndoCount = 0; // the history's length right after that push
    bool mergeOpen = false;   // the newest step may still take more typing into its field
    std::unique_ptr<VMaterialEditorState> recorded;
};

/// Case-insensitive order of list entries, as the window's sorted list box has it.
bool TextureNameLess(const std::string& a, const std::string& b);
