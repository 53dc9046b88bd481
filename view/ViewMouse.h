// VViewMouse: what the mouse does in a workspace view: pick, select, band, drag, scale,
// rotate, move, zoom and the right-button adds.
#pragma once

#include "model/ObList.h"
#include "model/Vector.h"
#include "model/ViewTran.h"

#include <string>
#include <vector>

class CVeltraxDoc;
class CVeltraxView;
class VDrawable;
class VObList;
class VRoot;

/// The keys held with a mouse event.
struct VMouseKeys {
    bool shift = false;
    bool control = false;
};

/// A rectangle of pixels with its corners in any order.
struct VBandRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

/// The mouse state machine of one view. Every change it makes to the workspace
/// goes through the roots' operations and reaches the other views as update
/// hints; while a drag goes on only the markers and rubber polygons it moves are
/// drawn again, inverted, so a step never repaints the whole view.
class VViewMouse {
public:
    explicit VViewMouse(CVeltraxView& view);

    /// Left button down: finishes a pending polygon, or takes the capture and
    /// starts a zoom (Shift), a pick, or a band.
    void OnLButtonDown(VPixel p, VMouseKeys keys);
    /// Mouse move: the placement bar without capture; otherwise a zoom, band,
    /// drag or transform step.
    void OnMouseMove(VPixel p, VMouseKeys keys);
    /// Left button up: ends a zoom, deselects a clicked selected element,
    /// selects the band's contents or commits a drag; releases the capture.
    void OnLButtonUp(VPixel p, VMouseKeys keys);
    /// Right button down: adds a root (Root level) or an element at the mouse.
    void OnRButtonDown(VPixel p, VMouseKeys keys);
    /// The capture is lost (another window took the mouse): ends what was going
    /// on as a button-up would.
    void OnCaptureLost();

    bool HasCapture() const { return capture; }
    bool IsBandActive() const { return bandActive; }
    bool IsZooming() const { return zooming; }
    const VBandRect& Band() const { return band; }
    const CVector& AccumulatedDrag() const { return accumulated; }

private:
    CVector MouseWorld(VPixel p) const;
    void FinishPendingPolygon();
    bool Pick(const CVector& at);
    void DeselectOthers(const VObList* keepList, VDrawable* keep);
    void DrawBand();
    void ZoomStep(VPixel p);
    void DragStep(const CVector& w, const CVector& d);
    void TransformStep(const CVector& d);
    void SelectBand();
    void CommitDrag();
    void AddRoot(const CVector& w, VPixel p);
    void AddElement(const CVector& w);
    void ReleaseCapture();

    CVeltraxView& view;
    CVeltraxDoc& doc;
    bool capture = false;
    VPixel down;
    bool dragStarted = false;
    CVector anchor;
    CVector accumulated;
    CVector pickedPosition;
    CVector previousFactors{1, 1, 1};
    CVector factors{1, 1, 1};
    bool picked = false;
    bool firstMovePending = false;
    bool commitPending = false;
    bool moved = false;
    bool clickedSelected = false;
    VRoot* clickedRoot = nullptr;
    VDrawable* clickedElement = nullptr;
    VObList* clickedList = nullptr;
    int clickedLevel = 0;
    bool bandActive = false;
    VBandRect band;
    bool zooming = false;
    double zoomStartWidth = 0.0;
};

/// The status text of a selection change: prefix + level name + " " + element name.
std::string SelectionStatus(const char* prefix, VRoot& root, int level, const VDrawable* element);

/// The first element, over the roots in scope in root-list order and each one's
/// level list from its head, whose position is near `at` in the view; null root when none.
struct VPickResult {
    VRoot* root = nullptr;
    VObList* list = nullptr;
    VDrawable* element = nullptr;
    VObList::Node node; // the element's node in `list`
};
VPickResult PickElement(VObList& roots, int level, const VViewTran& view, const CVector& at);

/// Whether an element's position, projected and truncated to a pixel, lies in a
/// band whose corners are in order (left and top edges in, right and bottom out).
bool IsInBand(const VViewTran& view, const CVector& position, const VBandRect& band);

/// The pixel coordinates c (as doubles, before truncation) whose TruncateToShort
/// lies in [first, end): exactly those with low <= c < high (never a non-finite c).
struct VPixelSpan {
    double low, high;
    bool Holds(double c) const { return c >= low && c < high; }
};
VPixelSpan PixelSpan(int first, int end);

/// IsInBand for many positions against one band, with the view's set-up done once.
class VBandTest {
public:
    VBandTest(const VViewTran& view, const VBandRect& band);
    bool operator()(const CVector& position) const;

private:
    const VViewTran& view;
    VParallelProjection parallel;
    VPixelSpan across, down;
};
