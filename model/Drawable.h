// VDrawable and VRoot: the interface every scene item answers, with harmless defaults.
#pragma once

#include "model/CObject.h"
#include "model/Vector.h"

#include <cstdint>
#include <string>

class VAppDirectory;
class VArchiveStream;
class VBoundingBox;
class VChangeJournal;
class VJournalRecord;
class VValueReader;
class VValueWriter;
class VObList;
class VObject;
class VPoint;
class VPolygon;
class VShell;
struct VTextureContext;
class VSurface;
class VViewTran;

/// Base of all scene items: selection flag, remembered draw modes and the
/// virtual operations that drawing, editing and rendering use. Every operation
/// has a default, so callers may ask any item anything.
class VDrawable : public CObject {
    VELTRAX_DECLARE_CLASS(VDrawable)
public:
    VDrawable() = default;
    VDrawable(const VDrawable&) = default;
    VDrawable& operator=(const VDrawable&) = default;

    /// Writes or reads the base part: its version word only.
    void Serialize(VArchiveStream& ar) override;

    /// The item's name; "" for unnamed items.
    virtual std::string GetName() const { return ""; }
    /// Computes the render-time data (normals, planes, bounds).
    virtual void PrepareForRender() {}
    /// Loads what rendering needs from files (materials, whose textures get ready with
    /// the render's services).
    virtual void LoadRenderResources(const VTextureContext&) {}
    /// Releases what LoadRenderResources loaded.
    virtual void ReleaseRenderResources() {}

    virtual void SetPosition(const CVector&) {}
    /// Sets the rotation, Euler angles in degrees.
    virtual void SetRotation(const CVector&) {}
    virtual void SetScale(const CVector&) {}
    /// Selects or deselects; returns +1 when it became selected, -1 when it
    /// became deselected, 0 when nothing changed.
    virtual int SetSelected(bool flag);
    /// Includes the item's extent in the box (by default its position).
    virtual void ExpandBox(VBoundingBox& box);
    virtual CVector GetPosition() const { return CVector(); }
    virtual CVector GetRotation() const { return CVector(); }
    virtual CVector GetScale() const { return CVector(); }
    virtual bool IsSelected() const { return selected != 0; }
    virtual bool IsPolygon() const { return false; }
    virtual bool CanRotate() const { return false; }
    virtual bool CanScale() const { return false; }
    virtual bool CanMove() const { return false; }
    virtual bool HasContents() const { return false; }
    virtual bool HasProperties() const { return false; }
    /// Runs the item's properties dialog.
    virtual void EditProperties(VShell&) {}
    /// Shows the item's contents summary.
    virtual void ShowContents(VShell&) {}
    /// Weight of the item in a curved drag.
    virtual double GetDragWeight() const { return 1.0; }
    virtual void SetDragWeight(double) {}

    /// Gives the item's own lists (and their members) the workspace's journal.
    virtual void AttachJournal(VChangeJournal*) {}
    /// Writes the item's own values (not its lists) for an undo record.
    virtual void SaveValues(VValueWriter&) const {}
    /// Reads back what SaveValues wrote, refreshing what derives from them.
    virtual void RestoreValues(VValueReader&) {}
    /// The bytes the item takes with everything it owns (the undo history
    /// counts the elements it keeps alive against its memory budget).
    virtual size_t HeldBytes() const { return sizeof(VDrawable); }

    /// Replaces kDrawRepeat by the remembered mode and remembers any mode but the plain one.
    int ResolveDrawMode(int mode);
    /// The same for the marker's remembered mode.
    int ResolveHandleMode(int mode);
    int LastDrawMode() const { return lastDrawMode; }
    int LastHandleMode() const { return lastHandleMode; }
    /// Back to the remembered modes of a freshly loaded item, also in everything the item
    /// owns: an item that leaves the workspace erased (kept for undo) is drawn again when
    /// it comes back.
    virtual void ForgetDrawModes() { lastDrawMode = lastHandleMode = 1; }

protected:
    friend class VJournalRecord; // replays selection flags without side effects
    int16_t selected = 0;
    uint8_t lastDrawMode = 1;
    uint8_t lastHandleMode = 1;
};

/// Base of the top-level items of a workspace (forms, cameras, lights): adds
/// the operations that address the item's elements by editing level
/// (0 the root itself, 1 points, 2 layers, 3 polygons).
class VRoot : public VDrawable {
    VELTRAX_DECLARE_CLASS(VRoot)
public:
    VRoot() = default;
    VRoot(const VRoot&) = default;
    VRoot& operator=(const VRoot&) = default;

    /// Writes or reads the root part: its version word, then the drawable part.
    void Serialize(VArchiveStream& ar) override;

    virtual void SetName(const std::string&) {}
    /// The external file name (forms).
    virtual std::string GetFileName() const { return ""; }
    virtual void SetFileName(const std::string&) {}
    /// The external file's full path (forms), resolved in the application directory.
    virtual std::string GetFilePath(const VAppDirectory&) const { return ""; }
    virtual void SetFilePath(const std::string&) {}
    virtual bool HasFile() const { return false; }
    /// Gives the k-th clone (counting from 0) its file name and name.
    virtual void MakeCloneFileName(int) {}
    /// Places a new root at a position; size is the view width it was added in.
    virtual void Place(const CVector& position, double size);
    /// Whether Copy and Cut have something to take at the level.
    virtual bool HasSelectionAt(int) const { return false; }
    /// Whether a clipboard of this kind can be pasted at the level.
    virtual bool AcceptsClipKind(int, int) const { return false; }
    /// Writes or reads the selection at the level as clipboard data; false on failure.
    virtual bool SerializeClip(int, VArchiveStream&, int&) { return false; }
    virtual bool CanJoin(int) const { return false; }
    /// Merges coincident points.
    virtual void Join() {}
    virtual void RecomputeBounds() {}
    /// Selects the points of a polygon (at the polygon level).
    virtual void SelectPolygonPoints(int, VPolygon*) {}
    /// Sets an element's position with a light update.
    virtual void MoveAt(int, VDrawable*, const CVector&) {}
    virtual void MoveAtDrag(int level, VDrawable* element, const CVector& v) {
        MoveAt(level, element, v);
    }
    /// Sets the position and refreshes everything that depends on it.
    virtual void MoveAtDone(int level, VDrawable* element, const CVector& v) {
        MoveAt(level, element, v);
    }
    virtual void RotateAt(int, VDrawable*, const CVector&) {}
    virtual void RotateAtDrag(int level, VDrawable* element, const CVector& v) {
        RotateAt(level, element, v);
    }
    virtual void RotateAtDone(int level, VDrawable* element, const CVector& v) {
        RotateAt(level, element, v);
    }
    virtual void ScaleAt(int, VDrawable*, const CVector&) {}
    virtual void ScaleAtDrag(int level, VDrawable* element, const CVector& v) {
        ScaleAt(level, element, v);
    }
    virtual void ScaleAtDone(int level, VDrawable* element, const CVector& v) {
        ScaleAt(level, element, v);
    }
    /// Runs the properties dialog of an element (by default the element's own).
    virtual void EditPropertiesAt(int, VDrawable* element, VShell& shell);
    /// Shows the contents of an element (by default the element's own).
    virtual void ShowContentsAt(int, VDrawable* element, VShell& shell);
    virtual int GetLevelCount() const { return 0; }
    /// The list of elements edited at the level; null when there is none.
    virtual VObList* GetLevelList(int) { return nullptr; }
    virtual std::string GetLevelName(int) const { return ""; }
    /// The root's own name at level 0, the element's name below.
    virtual std::string GetElementName(int level, const VDrawable* element) const;
    /// Whether the elements of level `target` can be edited from level `current`.
    virtual bool CanEditAt(int, int) const { return false; }
    /// Adds an element at a position (a point, layer or polygon vertex); returns it.
    virtual VDrawable* AddElement(const CVector&, int, VPolygon*, const VViewTran&) {
        return nullptr;
    }
    /// Moves the selected elements of the level into the list.
    virtual void DetachSelected(int, VObList&) {}
    virtual void ClearPolygonMarks(int) {}
    virtual void MarkPolygonsWithPoint(int, VPoint*) {}
    /// Checks a polygon just built at the level; false when it was refused.
    virtual bool CheckPlanar(int, VPolygon*, VShell&) { return true; }
    virtual bool IsMaster() const { return false; }
    virtual void AddClone() {}
    virtual void RemoveClone() {}
    virtual void ClearClones() {}
    virtual bool IsClone() const { return false; }
    virtual void SetMaster(VObject*) {}
    virtual VObject* GetMaster() const { return nullptr; }
    /// Replaces the geometry by a copy of the master's.
    virtual void RefreshFromMaster() {}
    /// True when the root cannot be edited below the root level (clones).
    virtual bool IsLocked() const { return false; }

protected:
    /// Writes or reads the root's whole record as clipboard kind 1; false when
    /// reading a clipboard of another kind.
    bool SerializeWholeClip(VArchiveStream& ar, int& kind);
};
