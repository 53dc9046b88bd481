// Extrude and Lathe: sweeping the selected polygons of a form's current layer into new layers.
#include "edit/ExtrudeLathe.h"

#include "edit/EditContext.h"
#include "edit/EditDialogs.h"
#include "edit/Primitives.h"
#include "framework/Shell.h"
#include "model/Axis.h"
#include "model/Layer.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/WorkspaceDoc.h"

#include <vector>

namespace {

// Multiplied by kRadiansToDegrees this gives about 360, the full turn in the degrees that Lathe
// passes to SetRotation.
constexpr double kTwoPi = 6.28318530718;
constexpr double kRadiansToDegrees = 57.29577951307855;

// Keeps the layer's order; a form without a current layer gives an empty list, which CommonProblem
// turns into a message.
std::vector<VPolygon*> SelectedPolygons(VObject& form) {
    std::vector<VPolygon*> out;
    if (VLayer* layer = form.CurrentLayer())
        for (VDrawable* d : layer->Polygons())
            if (d->IsSelected()) out.push_back(static_cast<VPolygon*>(d));
    return out;
}

// Copies the pointers, not the points: the vertices still belong to the source polygon and are
// just read by the sweeps.
std::vector<VPoint*> VerticesOf(const VPolygon& polygon) {
    std::vector<VPoint*> out;
    out.reserve(polygon.Points().GetCount());
    for (VDrawable* d : polygon.Points())
        out.push_back(static_cast<VPoint*>(d));
    return out;
}

/// New points and polygons of one command, in the form's own space.
class Builder {
public:
    explicit Builder(VObject& form) : form(form) {}
    VLayer* Layer(const char* name) {
        auto* layer = new VLayer();
        layer->SetName(name);
        form.AddLayer(layer);
        // The layer's world placement depends on the form's axis, so it is composed once here and
        // must be composed again if the layer is moved later, as Extrude does.
        layer->ComposeWithParent(form.Axis());
        return layer;
    }
    // Takes form-local coordinates and derives the world position at once, so a new point is never
    // left with a stale one.
    VPoint* Point(const CVector& local) {
        auto* p = new VPoint(local);
        form.AddPoint(p);
        form.Axis().UpdateWorldPosition(*p);
        return p;
    }
    static VPolygon* Polygon(VLayer* layer, std::initializer_list<VPoint*> vertices) {
        auto* polygon = new VPolygon();
        layer->AddPolygon(polygon);
        for (VPoint* v : vertices)
            polygon->AddPoint(v);
        return polygon;
    }

private:
    VObject& form;
};

std::optional<std::string> CommonProblem(const std::vector<VPolygon*>& selected, int divisions) {
    if (selected.empty()) return "No polygon of the current layer is selected.";
    if (divisions < 1) return "The number of divisions must be at least 1.";
    return std::nullopt;
}

} // namespace

// Looks at the heads of the lists: the first root must be a selected form, and the first polygon
// of its selected current layer must be selected. FirstForm relies on this check for its cast.
bool CanExtrudeOrLathe(CVeltraxDoc& doc) {
    VDrawable* head = doc.Roots().GetHead();
    if (!head || !head->IsSelected() || !head->IsKindOf(VObject::classInfo)) return false;
    if (doc.EditState().level != 3) return false;
    VLayer* layer = static_cast<VObject*>(head)->CurrentLayer();
    return layer && layer->IsSelected() && !layer->Polygons().IsEmpty() &&
           layer->Polygons().GetHead()->IsSelected();
}

std::optional<std::string> ExtrudeProblem(VObject& form, const CVector& rotation,
                                          const CVector& scale, const CVector& translation,
                                          int divisions) {
    std::vector<VPolygon*> selected = SelectedPolygons(form);
    if (auto problem = CommonProblem(selected, divisions)) return problem;
    // Two layers: the walls and the back face.
    VMeshSize size{.layers = 2};
    for (const VPolygon* polygon : selected) {
        // Counted in 64 bits, so that large division counts do not overflow before the size is
        // judged.
        uint64_t m = polygon->Points().GetCount();
        if (m < 3) return "A polygon of fewer than 3 points cannot be extruded.";
        const bool triangles = !(rotation == CVector());
        // Each polygon needs a copy of its starting ring, one ring per division and separate
        // points for the cap. With m = 4 and 3 divisions that is 4 * 5 = 20 points and 4 * 3 + 1 =
        // 13 polygons, or 25 polygons when a rotation splits each wall into two triangles. Keep
        // this in step with what Extrude builds.
        size.points += m * (uint64_t(divisions) + 2);
        size.polygons += m * uint64_t(divisions) * (triangles ? 2 : 1) + 1;
    }
    // The identity transform would lay every ring on top of the source polygon.
    if (translation == CVector() && scale == CVector(1, 1, 1) && rotation == CVector())
        return "The extrusion goes nowhere: give it a translation, a scale or a rotation.";
    return TooLargeMessage(size, form.EntryCount());
}

VLayer* Extrude(VObject& form, const CVector& rotation, const CVector& scale,
                const CVector& translation, int n) {
    // Repeats the command's check, so a direct caller gets null and an unchanged form. It also
    // guarantees the current layer and the selected polygon that the code below relies on.
    if (ExtrudeProblem(form, rotation, scale, translation, n)) return nullptr;
    // Taken before the new layers are added, so it describes the source layer. Unselected polygons
    // are included because they count towards the centre computed at the end.
    std::vector<VPolygon*> all;
    for (VDrawable* d : form.CurrentLayer()->Polygons())
        all.push_back(static_cast<VPolygon*>(d));
    Builder b(form);
    VLayer* walls = b.Layer("Extrusion Group");
    VLayer* back = b.Layer("Back Face Group");
    const double steps = n;
    const CVector dT = translation * (1.0 / steps);
    // Scale grows from 1, not from 0: a scale of 3 in 4 steps gives 0.5 per step, hence 1.5, 2,
    // 2.5 and 3.
    const CVector dS = (scale - CVector(1, 1, 1)) * (1.0 / steps);
    const CVector dR = rotation * (1.0 / steps);
    // A rotation can twist the four corners of a wall out of one plane, so such walls are built
    // from triangles, which are always flat.
    const bool triangles = !(dR == CVector());
    CVector centroidSum;
    size_t count = 0;
    std::vector<VPoint*> previous, current;
    VAxis step;
    for (VPolygon* polygon : all) {
        centroidSum = centroidSum + polygon->LocalCentroid();
        ++count;
        // Skipped only after its centroid has been added.
        if (!polygon->IsSelected()) continue;
        const std::vector<VPoint*> vertices = VerticesOf(*polygon);
        const size_t m = vertices.size();
        // The sweep starts from copies, so the walls share no points with the source polygon.
        previous.clear();
        for (VPoint* v : vertices)
            previous.push_back(b.Point(v->localPosition));
        // Every ring is computed from the source vertices with k times the step, not from the ring
        // before, so rounding errors do not build up. A translation of -50 in 5 steps places the
        // rings at -10, -20, -30, -40 and -50.
        for (int k = 1; k <= n; ++k) {
            step.SetScale(CVector(1, 1, 1) + dS * k);
            step.SetRotation(dR * k);
            step.SetPosition(dT * k);
            current.clear();
            for (VPoint* v : vertices)
                current.push_back(b.Point(step.ToWorld(v->localPosition)));
            auto wall = [&](size_t i, size_t j) { // from vertex i to vertex j
                VPoint *p0 = previous[i], *p1 = previous[j], *q0 = current[i], *q1 = current[j];
                // Both triangles share the diagonal from p0 to q1 and keep the winding of the
                // four-sided wall.
                if (triangles) {
                    Builder::Polygon(walls, {p0, q1, p1});
                    Builder::Polygon(walls, {p0, q0, q1});
                } else {
                    Builder::Polygon(walls, {p0, q0, q1, p1});
                }
            };
            for (size_t j = 1; j < m; ++j)
                wall(j - 1, j);
            // Closes the outline from the last vertex back to the first.
            wall(m - 1, 0);
            // The ring just built becomes the start of the next step; after the loop `previous`
            // holds the final ring, which the cap copies.
            std::swap(previous, current);
        }
        auto* cap = new VPolygon();
        back->AddPolygon(cap);
        // Runs from m - 1 down to 0, so the cap is wound opposite to the source polygon and faces
        // the other way. It gets its own points rather than sharing the walls' last ring.
        for (size_t j = m; j-- > 0;)
            cap->AddPoint(b.Point(previous[j]->localPosition));
    }
    // `count` is at least 1, since ExtrudeProblem demands a selected polygon in this layer.
    const CVector centre = centroidSum * (1.0 / double(count));
    // The walls' layer is centred halfway along the translation and the back face at its end. Both
    // moved after Layer composed them, so they are composed again.
    walls->SetLocalPosition(centre + translation * 0.5);
    back->SetLocalPosition(centre + translation);
    walls->ComposeWithParent(form.Axis());
    back->ComposeWithParent(form.Axis());
    form.Box().SetValid(false);
    return walls;
}

std::optional<std::string> LatheProblem(VObject& form, int divisions, bool sealedCenter) {
    std::vector<VPolygon*> selected = SelectedPolygons(form);
    if (auto problem = CommonProblem(selected, divisions)) return problem;
    VMeshSize size;
    for (const VPolygon* polygon : selected) {
        uint64_t m = polygon->Points().GetCount();
        // A sealed profile uses its first and last points as fixed poles, so at least one more
        // must remain to revolve.
        if (sealedCenter && m < 3)
            return "A profile needs at least 3 points to be lathed with a sealed center.";
        if (m < 2) return "A profile needs at least 2 points to be lathed.";
        uint64_t revolving = sealedCenter ? m - 2 : m;
        // With 5 points and 12 divisions, a sealed profile revolves 3 points: 3 * 12 + 2 = 38
        // points and 12 * (2 + 2) = 48 polygons. Unsealed, all 5 revolve: 60 points and 12 * (4 +
        // 1) = 60 polygons.
        size.points += revolving * uint64_t(divisions) + (sealedCenter ? 2 : 0);
        size.polygons += uint64_t(divisions) * (revolving - 1 + (sealedCenter ? 2 : 1));
    }
    return TooLargeMessage(size, form.EntryCount());
}

VLayer* Lathe(VObject& form, int n, bool sealed) {
    if (LatheProblem(form, n, sealed)) return nullptr;
    std::vector<VPolygon*> selected = SelectedPolygons(form);
    Builder b(form);
    VLayer* layer = b.Layer("Lathe Group");
    VAxis turn;
    std::vector<std::vector<VPoint*>> rings;
    for (VPolygon* polygon : selected) {
        const std::vector<VPoint*> w = VerticesOf(*polygon);
        // Drops the first and last vertex when sealed; LatheProblem has made sure that something
        // is left.
        std::vector<VPoint*> revolving(sealed ? w.begin() + 1 : w.begin(),
                                       sealed ? w.end() - 1 : w.end());
        // The poles are created once and shared by all divisions, at the place they have in the
        // profile; they are null when unsealed.
        VPoint* a = sealed ? b.Point(w.front()->localPosition) : nullptr;
        VPoint* z = sealed ? b.Point(w.back()->localPosition) : nullptr;
        const size_t q = revolving.size() - 1;
        rings.assign(size_t(n), {});
        for (int i = 0; i < n; ++i) {
            // Turns about the z axis, each ring from the source profile: with 12 divisions ring 3
            // stands at 90 degrees.
            turn.SetRotation(CVector(0, 0, (i * (kTwoPi / n)) * kRadiansToDegrees));
            for (VPoint* p : revolving)
                rings[size_t(i)].push_back(b.Point(turn.ToWorld(p->localPosition)));
        }
        for (int i = 1; i <= n; ++i) {
            const std::vector<VPoint*>& P = rings[size_t(i - 1)];
            // The modulo joins the last ring to ring 0, closing the turn without a duplicate ring.
            const std::vector<VPoint*>& Q = rings[size_t(i % n)];
            if (sealed) Builder::Polygon(layer, {a, Q[0], P[0]});
            // Does not run when a single point revolves (q = 0); the two pole triangles then make
            // up the whole slice.
            for (size_t j = 1; j <= q; ++j)
                Builder::Polygon(layer, {P[j - 1], Q[j - 1], Q[j], P[j]});
            // Sealed, a triangle to the second pole ends the slice. Unsealed, a four-sided polygon
            // joins the profile's last vertex to its first, so the profile is swept as a closed
            // outline.
            if (sealed)
                Builder::Polygon(layer, {z, P[q], Q[q]});
            else
                Builder::Polygon(layer, {Q[0], P[0], P[q], Q[q]});
        }
    }
    // The new points may lie outside the old bounds, so the box is marked invalid.
    form.Box().SetValid(false);
    return layer;
}

namespace {

VObject* FirstForm(CVeltraxDoc& doc) {
    return static_cast<VObject*>(doc.Roots().GetHead());
}

/// The common end of both commands: the new layer drawn, the markers drawn again.
void Finish(VEditContext& ctx, VObject& form, const char* status) {
    ctx.shell.SetStatusText(status);
    ctx.views.Update(edithint::kDraw, &form);
    ctx.views.Update(edithint::kDrawLevelHandles, nullptr);
    ctx.doc.SetModifiedFlag();
}

} // namespace

bool ExtrudeCommand(VEditContext& ctx) {
    if (!CanExtrudeOrLathe(ctx.doc)) return false;
    ctx.EnterSelectMode();
    VWorkspaceEditState& state = ctx.doc.EditState();
    VExtrudeData data;
    data.divisions = state.extrudeDivisions;
    data.translation = state.extrudeTranslation;
    data.scale = state.extrudeScale;
    data.rotation = state.extrudeRotation;
    if (!ctx.dialogs.Run(data)) return false;
    // Stored before the values are checked, so a refused entry is offered again the next time;
    // Cancel has already returned and changes nothing.
    state.extrudeDivisions = int16_t(data.divisions);
    state.extrudeTranslation = data.translation;
    state.extrudeScale = data.scale;
    state.extrudeRotation = data.rotation;
    VObject& form = *FirstForm(ctx.doc);
    // Asked here for the message text, since Extrude itself reports a problem merely as null.
    if (auto problem =
            ExtrudeProblem(form, data.rotation, data.scale, data.translation, data.divisions)) {
        ctx.shell.MessageBox(*problem, VMessageButtons::Ok, VMessageIcon::Exclamation);
        return false;
    }
    {
        // The block ends the edit and the wait cursor before Finish updates the views.
        VWorkspaceEdit edit = ctx.doc.BeginEdit("Extrude");
        VWaitCursor wait(ctx.shell);
        Extrude(form, data.rotation, data.scale, data.translation, data.divisions);
    }
    Finish(ctx, form, "Added Layer Extrusion Group");
    return true;
}

bool LatheCommand(VEditContext& ctx) {
    if (!CanExtrudeOrLathe(ctx.doc)) return false;
    ctx.EnterSelectMode();
    VWorkspaceEditState& state = ctx.doc.EditState();
    VLatheData data;
    data.divisions = state.latheDivisions;
    data.sealedCenter = state.latheSealedCenter != 0;
    if (!ctx.dialogs.Run(data)) return false;
    state.latheDivisions = int16_t(data.divisions);
    state.latheSealedCenter = data.sealedCenter ? 1 : 0;
    VObject& form = *FirstForm(ctx.doc);
    // The same sequence as in ExtrudeCommand: settings kept, problem shown, and the form untouched
    // when there is one.
    if (auto problem = LatheProblem(form, data.divisions, data.sealedCenter)) {
        ctx.shell.MessageBox(*problem, VMessageButtons::Ok, VMessageIcon::Exclamation);
        return false;
    }
    {
        VWorkspaceEdit edit = ctx.doc.BeginEdit("Lathe");
        VWaitCursor wait(ctx.shell);
        Lathe(form, data.divisions, data.sealedCenter);
    }
    Finish(ctx, form, "Added Layer Lathe Group");
    return true;
}
