// VPaintInPieces: sharing a view's roots out into pieces, drawing them side by side and
// putting them together in order.
#include "view/PaintPieces.h"

#include "framework/ParallelFor.h"
#include "framework/Surface.h"
#include "model/Camera.h"
#include "model/DrawMode.h"
#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/Object.h"
#include "model/ViewTran.h"
#include "view/Grid.h"
#include "view/PaintLayers.h"

#include <algorithm>
#include <limits>

namespace {

constexpr size_t kWholeForm = std::numeric_limits<size_t>::max();

/// A form that draws as its box is one piece of work, like any root that is not a form.
bool DrawsAsBox(const VObject& form, int mode) {
    const int resolved = mode == kDrawRepeat ? form.LastDrawMode() : mode;
    return resolved == kDrawRubberBox || resolved == kDrawPlain || form.GetQuickDraw();
}

} // namespace

VPaintInPieces::VPaintInPieces(const VPaintRequest& request, VSurface& surface,
                               VSurfaceFactory freshSurface, VPaintLayers* layers, size_t count,
                               const VElementPainter& painter, size_t leastWork)
    : request(request), surface(surface), freshSurface(std::move(freshSurface)), layers(layers),
      painter(painter) {
    const VViewTran& view = request.view;
    DrawGrid(view, request.gridSize, surface);
    surface.SetTextAlign({VTextAlign::Horizontal::Left, VTextAlign::Vertical::Baseline});
    DrawAxisIndicator(view, surface);
    DrawViewLabels(view, surface);
    if (view.IsCameraView() && view.ShowsOwnCamera()) {
        stopped = true;
        return;
    }
    mode = request.thumbTracking ? kDrawPlain : kDrawRepeat;
    roots.assign(request.roots.begin(), request.roots.end());
    Plan(layers ? std::max<size_t>(count, 1) : 1, std::max<size_t>(leastWork, 1));
    if (pieces.size() > 1) {
        PrepareConcurrentDraw(request.roots);
        // The forms shared out between pieces are put in camera space as drawing them whole
        // would; their pieces only read them.
        if (view.IsCameraView())
            for (size_t k = 1; k < pieces.size(); ++k)
                if (pieces[k].start.polygon > 0)
                    PutInCameraSpace(static_cast<VObject&>(*roots[pieces[k].start.root]),
                                     *view.GetCamera());
        start = StateOf(surface);
    }
}

VPaintInPieces::~VPaintInPieces() = default;

void VPaintInPieces::Plan(size_t count, size_t leastWork) {
    // The work of each root; a form can be shared out polygon by polygon.
    std::vector<size_t> work(roots.size(), 1);
    std::vector<bool> splits(roots.size(), false);
    size_t total = 0;
    for (size_t r = 0; r < roots.size(); ++r) {
        if (roots[r]->IsKindOf(VObject::classInfo)) {
            const auto& form = static_cast<const VObject&>(*roots[r]);
            if (!DrawsAsBox(form, mode)) {
                work[r] = std::max<size_t>(form.PolygonCount(), 1);
                splits[r] = form.PolygonCount() > 1;
            }
        }
        total += work[r];
    }
    count = std::clamp<size_t>(total / leastWork, 1, count);
    pieces.resize(1);
    size_t r = 0, before = 0; // the root at the share's end, and the work before it
    for (size_t k = 1; k < count; ++k) {
        const size_t target = total / count * k + total % count * k / count;
        while (r < roots.size() && before + work[r] <= target)
            before += work[r++];
        if (r == roots.size()) break;
        Position at{r, 0};
        const size_t into = target - before;
        if (splits[r])
            at.polygon = into;
        else if (into * 2 >= work[r])
            at.root = r + 1;
        if (at.root < roots.size() && pieces.back().start < at) pieces.emplace_back().start = at;
    }
}

void VPaintInPieces::DrawRoots(size_t piece, VSurface& on) const {
    const Position from = pieces[piece].start;
    const Position to =
        piece + 1 < pieces.size() ? pieces[piece + 1].start : Position{roots.size(), 0};
    for (size_t r = from.root; r < roots.size() && Position{r, 0} < to; ++r) {
        const size_t first = r == from.root ? from.polygon : 0;
        const size_t end = r == to.root ? to.polygon : kWholeForm;
        if (first == 0 && end == kWholeForm)
            painter.Draw(*roots[r], request.view, on, mode);
        else
            painter.DrawFormPart(static_cast<VObject&>(*roots[r]), request.view, on, mode, first,
                                 end);
    }
}

void VPaintInPieces::Draw(size_t k) {
    if (stopped) return;
    if (pieces.size() == 1) {
        DrawRoots(0, surface);
        pieces[0].drawn = true;
        return;
    }
    Piece& piece = pieces[k];
    VSurface* target = &surface;
    if (k > 0) {
        piece.layer = layers->NewLayer(k);
        if (!piece.layer) return; // drawn in order when the pieces are put together
        target = piece.layer.get();
    }
    piece.surface = std::make_unique<VPieceSurface>(*target, start);
    DrawRoots(k, *piece.surface);
    piece.drawn = true;
}

void VPaintInPieces::Finish() {
    if (stopped) return;
    if (pieces.size() > 1) {
        // Each piece in turn, as long as it drew what it would have drawn after the ones
        // before it; from the first that did not on, the pieces are drawn again in order.
        VSurfaceState state = start;
        bool moved = false; // the position the last piece that moved it left
        int x = 0, y = 0;
        size_t inOrderFrom = pieces.size();
        for (size_t k = 0; k < pieces.size(); ++k) {
            Piece& piece = pieces[k];
            const bool fits =
                piece.drawn &&
                (k == 0 || (!piece.surface->Inverted() && piece.surface->DrewAsFrom(state)));
            if (!fits) {
                inOrderFrom = k;
                break;
            }
            state = piece.surface->EndStateFrom(state);
            if (piece.surface->MovedPosition()) {
                moved = true;
                x = piece.surface->PositionX();
                y = piece.surface->PositionY();
            }
            if (k == 0) continue;
            piece.surface.reset();
            piece.layer.reset();
            layers->LayOver(k);
        }
        for (Piece& piece : pieces) {
            piece.surface.reset();
            piece.layer.reset();
        }
        // The surface goes on as drawing in order would have left it.
        SelectState(surface, state);
        if (moved) surface.MoveTo(x, y);
        for (size_t k = inOrderFrom; k < pieces.size(); ++k)
            DrawRoots(k, surface);
    }
    if (request.thumbTracking || !freshSurface) return;
    std::unique_ptr<VSurface> markers = freshSurface();
    if (!markers) return;
    PrepareSurface(*markers);
    for (VDrawable* d : roots) {
        // Roots lists hold roots only (the workspace reads them as such).
        if (request.level != 0 && !d->IsSelected()) continue;
        painter.DrawLevelHandles(*static_cast<VRoot*>(d), request.level, request.view, *markers,
                                 kDrawRepeat);
    }
}

void DrawSideBySide(std::span<VPaintInPieces* const> paints) {
    std::vector<std::pair<VPaintInPieces*, size_t>> pieces;
    size_t most = 0;
    for (VPaintInPieces* p : paints)
        most = std::max(most, p->PieceCount());
    // Piece by piece across the paints, so that every paint's first pieces start first.
    for (size_t k = 0; k < most; ++k)
        for (VPaintInPieces* p : paints)
            if (k < p->PieceCount()) pieces.emplace_back(p, k);
    ParallelFor(pieces.size(), 0, [&](size_t i) { pieces[i].first->Draw(pieces[i].second); });
    ParallelFor(paints.size(), 0, [&](size_t i) { paints[i]->Finish(); });
}

size_t PiecesPerView(size_t views, size_t layerBytes, size_t layerBudgetBytes) {
    views = std::max<size_t>(views, 1);
    // Twice as many pieces as cores, so that uneven pieces even out.
    const size_t wanted = (2 * size_t(DefaultThreadCount()) + views - 1) / views;
    const size_t affordable = layerBudgetBytes / std::max<size_t>(layerBytes, 1) / views + 1;
    return std::clamp<size_t>(std::min(wanted, affordable), 1, wanted);
}
