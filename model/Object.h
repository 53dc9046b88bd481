// VObject: the form, a root that owns a polygon mesh kept in a form file of its own.
#pragma once

#include "model/Axis.h"
#include "model/BoundingBox.h"
#include "model/Drawable.h"
#include "model/FileRef.h"
#include "model/ObList.h"

#include <cstdint>
#include <string>
#include <vector>

class VLayer;

/// The largest coordinate (in absolute value) the transforms give an element,
/// so that products and sums computed from positions stay finite.
inline constexpr double kCoordinateLimit = 1e12;

/// Points, polygons and layers one form may hold: what its form file can hold, kept well
/// under the archive's object-number limit (the form, its classes and lists need a few more).
inline constexpr size_t kFormEntryLimit = 32000;

/// A form: points and layers (of polygons) placed by its own frame. The
/// workspace file holds its placement, names and clone relation; the geometry
/// lives in its form file. A clone shows a copy of its master's geometry.
class VObject : public VRoot {
    VELTRAX_DECLARE_CLASS(VObject)
public:
    VObject();
    ~VObject() override;
    VObject(const VObject&) = delete;
    VObject& operator=(const VObject&) = delete;

    std::string GetName() const override { return name; }
    void SetName(const std::string& newName) override { name = newName; }

    /// Vertex normals: the normalised sum of the normals of the polygons using each point.
    void PrepareForRender() override;
    void LoadRenderResources(const VTextureContext& context) override;
    void ReleaseRenderResources() override;

    /// Moves the frame and the box corners with it.
    void SetPosition(const CVector& p) override;
    int SetSelected(bool flag) override;
    bool IsSelected() const override { return axis.IsSelected(); }
    /// Includes the world positions of the box's minimum and maximum corners.
    void ExpandBox(VBoundingBox& box) override;
    CVector GetPosition() const override { return axis.GetPosition(); }
    /// Whether the elements of level `target` can be edited from level `current`:
    /// never in a clone; points and layers from every level (from Root only
    /// when the form is selected); polygons from the Polygon level, and from
    /// the Layer level when a layer is selected.
    bool CanEditAt(int target, int current) const override;
    bool CanRotate() const override { return true; }
    bool CanScale() const override { return true; }
    bool CanMove() const override { return true; }
    bool HasContents() const override { return true; }
    bool HasProperties() const override { return true; }
    /// "Form Contents": points, polygons, layers and the clone relation.
    void ShowContents(VShell& shell) override;
    /// At the point level, "Point Contents" with the polygons and layers using
    /// the point; elsewhere the element's own contents.
    void ShowContentsAt(int level, VDrawable* element, VShell& shell) override;

    std::string GetFileName() const override { return file.GetFileName(); }
    /// Names another form file. A new name also ends the protection of a file that
    /// could not be read (the new file is the form's to write).
    void SetFileName(const std::string& fileName) override;
    void SetFilePath(const std::string& path) override { SetFileName(path); }
    std::string GetFilePath(const VAppDirectory& app) const override {
        return file.GetFilePath(app);
    }
    bool HasFile() const override { return true; }
    /// The file name and name of the k-th clone (from 0) of the master this form copies.
    void MakeCloneFileName(int k) override;

    int GetLevelCount() const override { return 4; }
    /// 1 points, 2 layers, 3 polygons of the current layer, otherwise the frame.
    VObList* GetLevelList(int level) override;
    std::string GetLevelName(int level) const override;
    void ClearPolygonMarks(int level) override;
    void MarkPolygonsWithPoint(int level, VPoint* point) override;
    /// At the polygon level, removes a non-planar polygon from its layer with
    /// "Polygon must be planar."; the caller then destroys it.
    bool CheckPlanar(int level, VPolygon* polygon, VShell& shell) override;
    /// At the polygon level, selects every point of the polygon through the point list.
    void SelectPolygonPoints(int level, VPolygon* polygon) override;

    // Transforms of the form's frame (level 0) or of one element of the level's
    // list (ObjectTransforms.cpp). A position, rotation or scale with a
    // non-finite component is ignored; coordinates are bounded by
    // kCoordinateLimit so that later computations stay finite.
    /// Sets the position with a light update (the box is refreshed or marked invalid).
    void MoveAt(int level, VDrawable* element, const CVector& v) override;
    /// Sets the position and recomputes what depends on it; at the point level,
    /// polygons made non-planar are split into fans.
    void MoveAtDone(int level, VDrawable* element, const CVector& v) override;
    void RotateAt(int level, VDrawable* element, const CVector& v) override;
    void RotateAtDone(int level, VDrawable* element, const CVector& v) override;
    void ScaleAt(int level, VDrawable* element, const CVector& v) override;
    void ScaleAtDone(int level, VDrawable* element, const CVector& v) override;
    /// Adds a point, a layer or a polygon vertex at a world position (see
    /// ObjectTransforms.cpp); returns the new element or the pending polygon.
    VDrawable* AddElement(const CVector& w, int level, VPolygon* pending,
                          const VViewTran& view) override;
    /// Splits every polygon that uses the point and is no longer planar into a
    /// fan of triangles; the new triangles are marked and appended to their
    /// layers. Polygons of fewer than three points are left alone. Returns
    /// the number of polygons split.
    size_t SplitNonPlanarWith(const VPoint* point);

    /// The frame's values, names, file name, flags and clone relation, and the
    /// frames of the layers; restoring refreshes the points' world positions.
    void SaveValues(VValueWriter& out) const override;
    void RestoreValues(VValueReader& in) override;
    void AttachJournal(VChangeJournal* journal) override;
    void ForgetDrawModes() override;
    /// The form with its points, layers and polygons.
    size_t HeldBytes() const override;
    /// Bounds of the points and the frame's origin, in the form's frame.
    void RecomputeBounds() override;

    bool IsMaster() const override { return cloneCount != 0; }
    void AddClone() override { ++cloneCount; }
    void RemoveClone() override { --cloneCount; }
    void ClearClones() override { cloneCount = 0; }
    bool IsClone() const override { return master != nullptr; }
    void SetMaster(VObject* newMaster) override { master = newMaster; }
    VObject* GetMaster() const override { return master; }
    /// Replaces the geometry by a copy of the master's, through a memory stream. A master
    /// too large for a stream leaves the clone as it was.
    void RefreshFromMaster() override;
    bool IsLocked() const override { return IsClone(); }
    /// Sets the clone count (the workspace recounts it from the master references).
    void SetCloneCount(int count) { cloneCount = int16_t(count); }
    /// The number that names this form within the running application; never reused.
    uint32_t GetSerial() const { return serial; }
    /// After a clipboard form was read: the serial its master had when it was copied
    /// (0 for none). The paste resolves it to a form of the workspace.
    uint32_t GetClipMasterSerial() const { return clipMasterSerial; }

    // Clipboard, delete and join (model/ObjectClip.cpp).
    bool HasSelectionAt(int level) const override;
    bool AcceptsClipKind(int level, int kind) const override;
    /// Root: the record with the master's serial and the inline body (kind 1). Point: the
    /// selected points (3). Layer: the first layer's points and the layer (4). Polygon:
    /// the selected polygons' points and the polygons (2). Loading adds copies.
    bool SerializeClip(int level, VArchiveStream& ar, int& kind) override;
    bool CanJoin(int level) const override;
    /// Merges every point lying within 1e-05 of a kept point on each axis into the last
    /// such point before it, and destroys the merged points.
    void Join() override;
    /// Join, handing the merged points (taken out of the form) to the caller.
    void JoinPoints(std::vector<VDrawable*>& removed);
    /// Moves the selected points (with the polygons that use them), layers or
    /// polygons of the first layer into the list.
    void DetachSelected(int level, VObList& list) override;

    /// The workspace record: WORD 1, file name, frame, master reference, clone
    /// count, Quick Draw, name. The geometry is not part of it (see the form file).
    void Serialize(VArchiveStream& ar) override;

    /// Writes or reads the form file body: WORD 1, the root part, external
    /// description and name, layers, points and the reserved list. Reading
    /// expects empty lists and checks that polygons use only the form's points.
    void SerializeBody(VArchiveStream& ar);
    /// The form file body as bytes.
    std::vector<uint8_t> BodyBytes();
    /// Replaces the geometry by a body read from bytes. On a failure the geometry
    /// read so far is kept (consistent: every polygon uses only the form's points)
    /// and false is returned. Derived positions are refreshed either way.
    bool ReadBody(const std::vector<uint8_t>& bytes);
    /// Reads the geometry from the form file (the master's for a clone). False,
    /// with the path it tried, when the file could not be opened or read.
    bool LoadFormFile(const VAppDirectory& app, std::string& triedPath);
    /// Reads the geometry from a form file body held in memory (an autosave's copy of the
    /// file the form, or for a clone its master, would read), as LoadFormFile would.
    bool LoadFormBody(const std::vector<uint8_t>& bytes);
    /// True when the form's own form file could not be read when it was loaded:
    /// saving must then leave that file alone.
    bool FormFileUnreadable() const { return formFileUnreadable; }
    /// Deletes the points and layers.
    void DeleteGeometry();
    /// Refreshes every point's world position and every layer's frame from the
    /// form's frame, and marks the box invalid.
    void RefreshDerived();

    /// Appends a point or layer, which the form then owns.
    void AddPoint(VPoint* point);
    void AddLayer(VLayer* layer);

    VAxis& Axis() { return axis; }
    const VAxis& Axis() const { return axis; }
    VObList& Points() { return points; }
    VObList& Layers() { return layers; }
    const VObList& Points() const { return points; }
    const VObList& Layers() const { return layers; }
    /// The current layer (the head of the layer list), or null.
    VLayer* CurrentLayer() const;
    VBoundingBox& Box() { return box; }
    VFileRef& File() { return file; }
    const VFileRef& File() const { return file; }
    bool GetQuickDraw() const { return quickDraw != 0; }
    void SetQuickDraw(bool flag) { quickDraw = flag ? 1 : 0; }
    const std::string& GetExternalName() const { return externalName; }
    const std::string& GetExternalDescription() const { return externalDescription; }
    void SetExternalName(const std::string& s) { externalName = s; }
    void SetExternalDescription(const std::string& s) { externalDescription = s; }
    int GetCloneCount() const { return cloneCount; }
    size_t PolygonCount() const;
    /// Points, polygons and layers: what kFormEntryLimit counts.
    size_t EntryCount() const { return points.GetCount() + PolygonCount() + layers.GetCount(); }

private:
    /// The clipboard's kind-3 block: DWORD count, then one reference per selected point.
    void SerializeSelectedPoints(VArchiveStream& ar);
    /// Selects exactly the points of the given polygons (the other points deselected).
    void SelectPointsOf(const std::vector<VPolygon*>& polygons);
    /// Throws bad class unless every polygon point is one of the form's points.
    void CheckPolygonPoints() const;
    /// After a failed body read: keeps what was read consistent.
    void SalvageAfterFailedRead(VArchiveStream& ar);

    /// Reports an element about to change to the workspace's journal.
    void Touch(VDrawable* item);
    /// Every point's world position and every layer's frame from the axis.
    void RecomputeFromAxis();

    VAxis axis;
    VObList layers{VObList::Owning{}};
    VObList points{VObList::Owning{}};
    VObList reserved{VObList::Owning{}};
    VObList axes{true};
    VBoundingBox box;
    uint8_t quickDraw = 0;
    std::string name;
    std::string savedName;
    VFileRef savedFile{VFileKind::Form};
    VFileRef file{VFileKind::Form};
    std::string externalDescription;
    std::string externalName;
    VObject* master = nullptr;
    int16_t cloneCount = 0;
    bool formFileUnreadable = false;
    uint32_t serial;
    uint32_t clipMasterSerial = 0;
};
