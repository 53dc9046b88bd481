// VViewMouse: picking, selection, bands, drags, transforms, zoom and the right-button adds.
#include "view/ViewMouse.h"

#include "edit/CurvedDrag.h"
#include "edit/LevelsAndModes.h"
#include "framework/Shell.h"
#include "framework/Surface.h"
#include "model/Camera.h"
#include "model/Light.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"
#include "view/Grid.h"
#include "view/UpdateHint.h"
#include "view/ViewPaint.h"
#include "view/WorkspaceView.h"
#include "view/WorkspaceViewList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>

namespace {

constexpr double kMinViewWidth = 1.0, kMaxViewWidth = 30000.0;

bool IsFinite(const CVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The position with the coordinate the view does not show set to 0.
CVector OnViewPlane(int kind, CVector v) {
    switch (kind) {
    case VViewTran::kTop:
        v.z = 0;
        break;
    case VViewTran::kFront:
        v.x = 0;
        break;
    case VViewTran::kRight:
        v.y = 0;
        break;
    default:
        break;
    }
    return v;
}

VPlacementVector ToPlacement(const CVector& v) {
    return {v.x, v.y, v.z};
}

VPoint* AsPoint(VDrawable* element) {
    return element && element->IsKindOf(VPoint::classInfo) ? static_cast<VPoint*>(element)
                                                           : nullptr;
}

/// Selects or deselects the element at a node of its root's level list; at the
/// Root level the root list follows the root's new state. Returns what the
/// element's list counted.
int SelectAt(VObList& roots, int level, VRoot* root, VObList& list, VObList::Node node, bool flag) {
    const bool rootBefore = root->IsSelected();
    const int d = list.SelectAt(node, flag);
    if (level == kLevelRoot && root->IsSelected() != rootBefore)
        roots.FollowSelection(root, rootBefore ? -1 : 1);
    return d;
}

int SelectElement(VObList& roots, int level, VRoot* root, VObList& list, VDrawable* element,
                  bool flag) {
    VObList::Node node = list.Find(element);
    if (node == list.end()) return 0;
    return SelectAt(roots, level, root, list, node, flag);
}

/// The nodes of a list whose members pass a test, in list order (only the first
/// with `firstOnly`). The walk runs from both ends at once: two independent
/// chains of linked nodes are read together, so it waits for memory about half
/// as long as a walk from the head alone.
template <typename Test>
std::vector<VObList::Node> FindNodes(VObList& list, Test&& test, bool firstOnly) {
    std::vector<VObList::Node> forward, backward;
    auto f = list.begin(), b = list.end();
    for (size_t front = 0, back = list.GetCount(); front < back;) {
        if (test(*f)) {
            forward.push_back(f);
            if (firstOnly) return forward; // everything before it has been seen
        }
        ++f;
        if (++front == back) break;
        --b;
        --back;
        if (test(*b)) {
            if (firstOnly) backward.clear(); // only the earliest one counts
            backward.push_back(b);
        }
    }
    forward.insert(forward.end(), backward.rbegin(), backward.rend());
    return forward;
}

bool CrossedZero(int before, int after) {
    return (before == 0) != (after == 0);
}

} // namespace

std::string SelectionStatus(const char* prefix, VRoot& root, int level, const VDrawable* element) {
    return std::string(prefix) + root.GetLevelName(level) + " " +
           root.GetElementName(level, element);
}

VPickResult PickElement(VObList& roots, int level, const VViewTran& view, const CVector& at) {
    if (view.IsCameraView()) return {};
    const VNearTest near(view, at);
    for (VDrawable* d : roots) {
        if (level != kLevelRoot && !d->IsSelected()) continue;
        VRoot* root = static_cast<VRoot*>(d);
        VObList* list = root->GetLevelList(level);
        if (!list) continue;
        const std::vector<VObList::Node> hit = FindNodes(
            *list, [&](VDrawable* e) { return near(e->GetPosition()); }, true);
        if (!hit.empty()) return {root, list, *hit[0], hit[0]};
    }
    return {};
}

VPixelSpan PixelSpan(int first, int end) {
    // Truncation goes toward zero and pins at the 16-bit ends: from 1 up, c
    // reaches pixel n at n itself; from 0 down, just above n - 1.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    auto from = [&](int n) {
        if (n <= INT16_MIN) return -std::numeric_limits<double>::max(); // every finite c
        if (n > INT16_MAX) return kInf;                                 // every finite c below
        return n >= 1 ? double(n) : std::nextafter(double(n) - 1.0, kInf);
    };
    return {from(first), from(end)};
}

VBandTest::VBandTest(const VViewTran& view, const VBandRect& band)
    : view(view), parallel(view), across(PixelSpan(band.left, band.right)),
      down(PixelSpan(band.top, band.bottom)) {}

bool VBandTest::operator()(const CVector& position) const {
    double h, v;
    if (view.IsParallel()) {
        parallel.ToScreen(position, h, v);
    } else {
        // In Camera views the band holds what the view shows: positions in front
        // of the camera, through its projection.
        const CVector p = view.ToViewSpace(position);
        if (!(p.z > 0.0)) return false;
        view.WorldToScreen(p, h, v);
    }
    return across.Holds(h) && down.Holds(v);
}

bool IsInBand(const VViewTran& view, const CVector& position, const VBandRect& band) {
    return VBandTest(view, band)(position);
}

VViewMouse::VViewMouse(CVeltraxView& view) : view(view), doc(view.GetDocument()) {}

CVector VViewMouse::MouseWorld(VPixel p) const {
    const CVector w = view.Tran().ScreenToWorld(p.x, p.y);
    return view.GetGridSnap() ? SnapToGrid(w, view.GetGridSize()) : w;
}

// ---- left button down

void VViewMouse::FinishPendingPolygon() {
    VPolygon* pending = doc.GetPendingPolygon();
    VRoot* owner = doc.GetPendingOwner();
    doc.SetPendingPolygon(nullptr, nullptr);
    // The polygon is checked in the form that holds it, whatever is selected
    // now; a form that left the workspace took its polygons with it.
    if (!owner || !doc.Roots().Contains(owner)) return;
    VWorkspaceEdit edit = doc.BeginEdit("Add Polygon");
    if (owner->CheckPlanar(kLevelPolygon, pending, view.Shell())) {
        UpdateAllViews(doc, kHintDraw, pending);
    } else {
        UpdateAllViews(doc, kHintErase, pending);
        UpdateAllViews(doc, kHintEraseHandle, pending);
        doc.DestroyElement(pending); // the edit keeps it for undo
    }
}

void VViewMouse::OnLButtonDown(VPixel p, VMouseKeys keys) {
    if (doc.GetPendingPolygon()) {
        const bool ownerHere = doc.Roots().Contains(doc.GetPendingOwner());
        FinishPendingPolygon();
        if (ownerHere) return;
    }
    capture = true;
    view.Host().SetMouseCapture(true);
    accumulated = CVector();
    factors = previousFactors = CVector(1, 1, 1);
    dragStarted = picked = firstMovePending = commitPending = moved = false;
    clickedSelected = bandActive = zooming = false;
    clickedRoot = nullptr;
    clickedElement = nullptr;
    clickedList = nullptr;
    down = p;

    if (keys.shift) {
        zooming = true;
        zoomStartWidth = double(view.Tran().GetViewWidth());
        view.Shell().SetStatusText("Zooming");
        return;
    }
    const VViewTran& tran = view.Tran();
    anchor = tran.ScreenToWorld(p.x, p.y);
    if (doc.EditState().editMode != kModeSelect) return;

    const bool found = Pick(anchor);
    if (!found) {
        band = {p.x, p.y, p.x, p.y};
        bandActive = true;
        DrawBand();
    }
    if (!keys.control) {
        DeselectOthers(found ? clickedList : nullptr, found ? clickedElement : nullptr);
        if (!found) view.Shell().SetStatusText("Deselected All");
    }
}

bool VViewMouse::Pick(const CVector& at) {
    const int level = doc.EditState().level;
    const VPickResult hit = PickElement(doc.Roots(), level, view.Tran(), at);
    if (!hit.element) return false;
    picked = true;
    pickedPosition = hit.element->GetPosition();
    anchor = OnViewPlane(view.Tran().GetKind(), pickedPosition);
    clickedElement = hit.element;
    clickedList = hit.list;
    clickedRoot = hit.root;
    clickedLevel = level;
    if (hit.element->IsSelected()) {
        clickedSelected = true;
    } else {
        const int before = hit.list->GetSelectedCount();
        SelectAt(doc.Roots(), level, hit.root, *hit.list, hit.node, true);
        view.Shell().SetStatusText(SelectionStatus("Selected ", *hit.root, level, hit.element));
        UpdateAllViews(doc, kHintDrawHandle, hit.element);
        if (CrossedZero(before, hit.list->GetSelectedCount())) doc.SetModifiedFlag();
        view.Host().SyncRootList();
    }
    firstMovePending = commitPending = true;
    return true;
}

void VViewMouse::DeselectOthers(const VObList* keepList, VDrawable* keep) {
    VHintBatch batch(doc);
    const int level = doc.EditState().level;
    bool changed = false;
    for (const VScopeEntry& entry : EditScope(doc)) {
        VObList& list = *entry.list;
        const int before = list.GetSelectedCount();
        // Selected members stand first in ordinary lists, and each one deselected
        // goes to the tail: the walk ends once only `keep` is left selected.
        const int remain = &list == keepList && keep->IsSelected() ? 1 : 0;
        for (auto node = list.begin(); node != list.end() && list.GetSelectedCount() > remain;) {
            auto next = std::next(node);
            VDrawable* element = *node;
            if (element != keep && element->IsSelected()) {
                SelectAt(doc.Roots(), level, entry.root, list, node, false);
                UpdateAllViews(doc, kHintDrawHandle, element);
            }
            node = next;
        }
        if (CrossedZero(before, list.GetSelectedCount())) doc.SetModifiedFlag();
        changed = changed || before != list.GetSelectedCount();
    }
    if (changed) view.Host().SyncRootList();
}

void VViewMouse::DrawBand() {
    std::unique_ptr<VSurface> surface = view.Host().CreateClientSurface();
    if (!surface) return;
    PrepareSurface(*surface);
    const VPen pen = surface->SelectPen({VPen::Style::Dot, 1, {0, 0, 0}});
    const VBrush brush = surface->SelectBrush(stock::kHollowBrush);
    const VRasterOp op = surface->SetRasterOp(VRasterOp::Invert);
    surface->Rectangle(band.left, band.top, band.right, band.bottom);
    surface->SetRasterOp(op);
    surface->SelectBrush(brush);
    surface->SelectPen(pen);
}

// ---- mouse move

void VViewMouse::OnMouseMove(VPixel p, VMouseKeys) {
    const int mode = doc.EditState().editMode;
    if (!capture) {
        if (mode == kModeSelect && view.Tran().IsParallel()) {
            const CVector w = MouseWorld(p);
            view.Host().ShowPlacement(ToPlacement(w), ToPlacement(w));
        }
        return;
    }
    if (zooming) {
        ZoomStep(p);
        return;
    }
    if (!dragStarted) {
        if (std::abs(p.x - down.x) <= 1 && std::abs(p.y - down.y) <= 1) return;
        dragStarted = true;
    }
    const CVector w = MouseWorld(p);
    const CVector d = w - anchor;
    accumulated.AddTo(d);
    anchor = w;
    moved = true;

    if (mode == kModeSelect) {
        view.Host().ShowPlacement(ToPlacement(w), ToPlacement(accumulated));
        if (bandActive) {
            DrawBand();
            band.right = p.x;
            band.bottom = p.y;
            DrawBand();
        } else if (picked) {
            DragStep(w, d);
        }
        return;
    }
    TransformStep(d);
}

void VViewMouse::ZoomStep(VPixel p) {
    const double w0 = zoomStartWidth;
    const double width =
        std::clamp(w0 + 0.01 * w0 * double(p.y - down.y), kMinViewWidth, kMaxViewWidth);
    view.Host().ShowPlacement({width, 0, 0}, {width, 0, 0});
    view.SetThumbTracking(true);
    view.Tran().SetViewWidth(int(width));
    view.Host().Invalidate();
    doc.SetModifiedFlag();
}

void VViewMouse::DragStep(const CVector&, const CVector& d) {
    VHintBatch batch(doc);
    const int level = doc.EditState().level;
    doc.SetModifiedFlag();
    doc.OpenEdit("Move"); // committed by the button-up
    const std::vector<VScopeEntry> scope = EditScope(doc);
    const bool first = firstMovePending;
    if (first) {
        for (const VScopeEntry& entry : scope) {
            entry.root->ClearPolygonMarks(level);
            if (level == kLevelPoint)
                for (VDrawable* element : *entry.list)
                    if (element->IsSelected())
                        entry.root->MarkPolygonsWithPoint(level, AsPoint(element));
            UpdateAllViews(doc, kHintEraseLevel, entry.root);
            for (VDrawable* element : *entry.list) {
                if (!element->IsSelected()) continue;
                UpdateAllViews(doc, kHintEraseHandle, element);
                const CVector offset = element->GetPosition() - pickedPosition;
                element->SetDragWeight(
                    level == kLevelRoot
                        ? 1.0
                        : CurvedDragWeight(doc.EditState(), CVector::Length(offset)));
            }
        }
        firstMovePending = false;
    } else {
        for (const VScopeEntry& entry : scope) {
            UpdateAllViews(doc, kHintRubberLevel, entry.root);
            for (VDrawable* element : *entry.list)
                if (element->IsSelected()) UpdateAllViews(doc, kHintRubberHandle, element);
        }
    }
    for (const VScopeEntry& entry : scope)
        for (VDrawable* element : *entry.list) {
            if (!element->IsSelected()) continue;
            const double weight = element->GetDragWeight();
            const CVector to = element->GetPosition() + d * weight;
            // A position that would leave the finite numbers stays where it is.
            if (!IsFinite(to)) continue;
            if (first)
                entry.root->MoveAtDrag(level, element, to);
            else
                entry.root->MoveAt(level, element, to);
        }
    for (const VScopeEntry& entry : scope) {
        for (VDrawable* element : *entry.list)
            if (element->IsSelected()) UpdateAllViews(doc, kHintRubberHandle, element);
        UpdateAllViews(doc, kHintRubberLevel, entry.root);
    }
}

void VViewMouse::TransformStep(const CVector& d) {
    const int level = doc.EditState().level;
    const int mode = doc.EditState().editMode;
    const double width = double(view.Tran().GetViewWidth());
    const CVector r = d * (180.0 / width);
    const CVector next = CVector(1, 1, 1) + accumulated * (1.0 / width);
    if (mode == kModeScale) {
        // A factor of 0 would flatten the selection for good (the next step
        // divides by it): such a step is left out, and the next one scales
        // from the factors last applied.
        if (next.x == 0.0 || next.y == 0.0 || next.z == 0.0 || !IsFinite(next)) return;
        previousFactors = factors;
        factors = next;
    }
    // One edit for the mode's drags, committed with them by the mode change.
    doc.OpenEdit(mode == kModeScale ? "Scale" : mode == kModeRotate ? "Rotate" : "Move");
    VHintBatch batch(doc);
    bool shown = false;
    for (const VScopeEntry& entry : EditScope(doc)) {
        const bool has = entry.list->GetSelectedCount() > 0;
        if (has) UpdateAllViews(doc, kHintRubberLevel, entry.root);
        for (VDrawable* element : *entry.list) {
            if (!element->IsSelected()) continue;
            UpdateAllViews(doc, kHintRubberHandle, element);
            VPlacementVector absolute, relative;
            if (mode == kModeScale) {
                const CVector s = element->GetScale();
                const CVector to(s.x * factors.x / previousFactors.x,
                                 s.y * factors.y / previousFactors.y,
                                 s.z * factors.z / previousFactors.z);
                if (IsFinite(to)) entry.root->ScaleAt(level, element, to);
                absolute = ToPlacement(element->GetScale());
                relative = ToPlacement(factors);
            } else if (mode == kModeRotate) {
                const CVector to = element->GetRotation() + CVector(r.z, r.x, r.y);
                if (IsFinite(to)) entry.root->RotateAt(level, element, to);
                const CVector total = accumulated * (180.0 / width);
                absolute = ToPlacement(element->GetRotation());
                relative = {total.z, total.x, total.y};
            } else {
                const CVector to = element->GetPosition() + d;
                if (IsFinite(to)) entry.root->MoveAt(level, element, to);
                absolute = ToPlacement(element->GetPosition());
                relative = ToPlacement(accumulated);
            }
            if (!shown) view.Host().ShowPlacement(absolute, relative);
            shown = true;
            UpdateAllViews(doc, kHintRubberHandle, element);
        }
        if (has) UpdateAllViews(doc, kHintRubberLevel, entry.root);
    }
    doc.SetModifiedFlag();
}

// ---- left button up

void VViewMouse::ReleaseCapture() {
    capture = false;
    view.Host().SetMouseCapture(false);
}

void VViewMouse::OnLButtonUp(VPixel, VMouseKeys) {
    if (!capture) return;
    ReleaseCapture();
    if (zooming) {
        zooming = false;
        view.SetThumbTracking(false);
        view.Host().Invalidate();
        view.Shell().SetStatusText("Zoomed");
        return;
    }
    // The transforms stay as they are until the mode changes, and so does
    // their edit: every drag in the mode and the commit by the mode change
    // make one undo step (a step of the drags alone would leave a form's axis
    // moved and its points where they were).
    if (doc.EditState().editMode != kModeSelect) return;
    if (clickedSelected && !moved) {
        // The capture kept everything else away since the button went down, so
        // the element is still in the list it was picked from.
        VObList* list = clickedList;
        const int before = list->GetSelectedCount();
        if (SelectElement(doc.Roots(), clickedLevel, clickedRoot, *list, clickedElement, false)) {
            view.Shell().SetStatusText(
                SelectionStatus("Deselected ", *clickedRoot, clickedLevel, clickedElement));
            UpdateAllViews(doc, kHintDrawHandle, clickedElement);
            if (CrossedZero(before, list->GetSelectedCount())) doc.SetModifiedFlag();
            view.Host().SyncRootList();
        }
    } else if (bandActive) {
        SelectBand();
    } else if (commitPending && !firstMovePending) {
        CommitDrag();
    }
    clickedSelected = false;
    commitPending = false;
}

void VViewMouse::OnCaptureLost() {
    if (capture) OnLButtonUp(down, {});
}

void VViewMouse::SelectBand() {
    VHintBatch batch(doc);
    DrawBand();
    bandActive = false;
    VBandRect b{std::min(band.left, band.right), std::min(band.top, band.bottom),
                std::max(band.left, band.right), std::max(band.top, band.bottom)};
    if (b.right == b.left || b.bottom == b.top) return;
    const int level = doc.EditState().level;
    const VBandTest inBand(view.Tran(), b);
    int newly = 0;
    VRoot* lastRoot = nullptr;
    VDrawable* lastElement = nullptr;
    for (const VScopeEntry& entry : EditScope(doc)) {
        VObList& list = *entry.list;
        // Found first, then selected in list order (selecting moves members to the head).
        const std::vector<VObList::Node> inside = FindNodes(
            list, [&](VDrawable* e) { return inBand(e->GetPosition()); }, false);
        for (VObList::Node node : inside) {
            VDrawable* element = *node;
            if (!element->IsSelected() &&
                SelectAt(doc.Roots(), level, entry.root, list, node, true) > 0) {
                ++newly;
                lastRoot = entry.root;
                lastElement = element;
            }
            UpdateAllViews(doc, kHintDrawHandle, element);
        }
    }
    if (newly == 1)
        view.Shell().SetStatusText(SelectionStatus("Selected ", *lastRoot, level, lastElement));
    else
        view.Shell().SetStatusText(newly > 1 ? "Selected Group" : "Nothing selected");
    view.Host().SyncRootList();
}

void VViewMouse::CommitDrag() {
    // The drag's steps (the edit they opened) and this commit make one undo step.
    doc.OpenEdit("Move");
    VHintBatch batch(doc);
    const int level = doc.EditState().level;
    const std::vector<VScopeEntry> scope = EditScope(doc);
    for (const VScopeEntry& entry : scope) {
        UpdateAllViews(doc, kHintRubberLevel, entry.root);
        for (VDrawable* element : *entry.list)
            if (element->IsSelected()) UpdateAllViews(doc, kHintRubberHandle, element);
    }
    for (const VScopeEntry& entry : scope) {
        // The commit may add polygons (a point moved out of a polygon's plane
        // splits it), never elements of the list walked here; the splits of all the
        // points are made in one pass over the polygons at the end.
        entry.root->BeginCommits();
        for (VDrawable* element : *entry.list)
            if (element->IsSelected())
                entry.root->MoveAtDone(level, element, element->GetPosition());
        entry.root->EndCommits();
    }
    for (const VScopeEntry& entry : scope) {
        UpdateAllViews(doc, kHintDrawLevel, entry.root);
        for (VDrawable* element : *entry.list)
            if (element->IsSelected()) UpdateAllViews(doc, kHintDrawHandle, element);
        if (entry.root->IsKindOf(VCamera::classInfo) && entry.list->GetSelectedCount() > 0)
            if (VWorkspaceViewList* views = ViewListOf(doc))
                views->InvalidateCameraViews(static_cast<VCamera*>(entry.root));
    }
    doc.CommitOpenEdit();
}

// ---- right button

void VViewMouse::OnRButtonDown(VPixel p, VMouseKeys) {
    const CVector w = MouseWorld(p);
    if (doc.EditState().level == kLevelRoot)
        AddRoot(w, p);
    else
        AddElement(w);
}

void VViewMouse::AddRoot(const CVector& w, VPixel p) {
    const VAddRootChoice choice = view.Host().RunAddRootChooser(p.x, p.y);
    if (choice == VAddRootChoice::Cancel) return;
    VWorkspaceEdit edit = doc.BeginEdit(choice == VAddRootChoice::Camera  ? "Add Camera"
                                        : choice == VAddRootChoice::Light ? "Add Light"
                                                                          : "Add Form");
    doc.SetModifiedFlag();
    std::unique_ptr<VRoot> root;
    switch (choice) {
    case VAddRootChoice::Camera:
        root = std::make_unique<VCamera>();
        root->SetName(doc.NextCameraName());
        break;
    case VAddRootChoice::Light:
        root = std::make_unique<VLight>();
        root->SetName(doc.NextLightName());
        break;
    default:
        root = doc.MakeNewForm();
        break;
    }
    root->Place(w, double(view.Tran().GetViewWidth()));
    VRoot* added = root.release();
    doc.AddRoot(added);
    doc.Roots().Select(added, true);
    UpdateAllViews(doc, kHintDraw, added);
    UpdateAllViews(doc, kHintDrawHandle, added);
    doc.SetModifiedFlag();
    view.Host().RebuildRootList();
    view.Shell().SetStatusText(SelectionStatus("Added ", *added, kLevelRoot, added));
}

void VViewMouse::AddElement(const CVector& w) {
    VDrawable* head = doc.Roots().GetHead();
    if (!head || !head->IsSelected()) return;
    VRoot* root = static_cast<VRoot*>(head);
    const int level = doc.EditState().level;
    // A polygon pending in another form is finished first: its vertices must
    // all be points of the form that holds it.
    if (doc.GetPendingPolygon() && doc.GetPendingOwner() != root) FinishPendingPolygon();
    VWorkspaceEdit edit = doc.BeginEdit("Add " + root->GetLevelName(level));
    VPolygon* pending = doc.GetPendingPolygon();
    if (pending) {
        UpdateAllViews(doc, kHintErase, pending);
        UpdateAllViews(doc, kHintEraseHandle, pending);
    }
    VDrawable* added = root->AddElement(w, level, pending, view.Tran());
    if (!added) return;
    if (level == kLevelPolygon && added->IsPolygon())
        doc.SetPendingPolygon(static_cast<VPolygon*>(added), root);
    UpdateAllViews(doc, doc.GetPendingPolygon() ? kHintHighlight : kHintDraw, added);
    UpdateAllViews(doc, kHintDrawHandle, added);
    doc.SetModifiedFlag();
    view.Shell().SetStatusText(SelectionStatus("Added ", *root, level, added));
}
