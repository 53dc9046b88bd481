// The element painter: the one place that draws every scene element in a view and says
// where its marker sits, so that drawing and picking use the same screen positions.
#pragma once

#include "model/ViewTran.h"

#include <cstddef>

class VCamera;
class VDrawable;
class VObList;
class VObject;
class VRoot;
class VSurface;

/// Draws forms, layers, polygons, frames, boxes, cameras, lights and their markers in the
/// draw modes of DrawMode.h. Stateless: each call draws on the surface it is given; what
/// an element remembers (its last draw and marker mode) stays in the element.
class VElementPainter {
public:
    virtual ~VElementPainter() = default;

    /// Draws the element itself in a draw mode.
    virtual void Draw(VDrawable& item, const VViewTran& view, VSurface& surface, int mode) const;
    /// Draws the element's selection marker: by default a 5-pixel square at its position.
    virtual void DrawHandle(VDrawable& item, const VViewTran& view, VSurface& surface,
                            int mode) const;
    /// Redraws what the editing level changed: a form's polygons marked as touching moved
    /// points at the point level, the whole root otherwise.
    virtual void DrawLevel(VRoot& root, int level, const VViewTran& view, VSurface& surface,
                           int mode) const;
    /// Draws the markers of every element of the level's list (and, at the polygon level of
    /// a form, the grey markers of its points first).
    virtual void DrawLevelHandles(VRoot& root, int level, const VViewTran& view, VSurface& surface,
                                  int mode) const;

    /// Draws part of a form as Draw does, for drawing a form in pieces: its frame (and its
    /// box, if it draws as one) when the part starts at polygon 0, then the polygons
    /// [firstPolygon, endPolygon) in layer order. In a Camera view drawing the whole form
    /// first puts its points in camera space (PutInCameraSpace); a part leaves that to the
    /// caller, and only reads the points.
    void DrawFormPart(VObject& form, const VViewTran& view, VSurface& surface, int mode,
                      size_t firstPolygon, size_t endPolygon) const;

    /// Where the element's marker sits on the screen of a parallel view.
    static VPixel MarkerPosition(const VDrawable& item, const VViewTran& view);
    /// True when a pixel lies on the element's marker square (what a click picks); never
    /// in a Camera view, which draws no markers.
    static bool HitsMarker(const VDrawable& item, const VViewTran& view, VPixel pixel);

private:
    void DrawForm(VObject& form, const VViewTran& view, VSurface& surface, int mode) const;
};

/// The painter the views draw with.
const VElementPainter& ElementPainter();

/// Brings up to date what drawing the roots would otherwise compute on the way (form
/// boxes, the light symbols' frames), so that views of the same roots can be drawn side
/// by side: at the Root editing level, in repeat or plain mode and with one Camera view
/// among them (a Camera view keeps camera-space positions in the points and box corners),
/// drawing then only reads the roots.
void PrepareConcurrentDraw(const VObList& roots);

/// Keeps the camera-space position of every point of the form in the point (what a Camera
/// view's drawing of the form computes first).
void PutInCameraSpace(VObject& form, const VCamera& camera);
