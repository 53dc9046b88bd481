// VPaintInPieces: a view's paint whose roots are shared out into pieces of about equal work
// that threads draw side by side, put together as if drawn one after the other.
#pragma once

#include "view/ElementPainter.h"
#include "view/PieceSurface.h"
#include "view/ViewPaint.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class VPaintLayers;

/// The paint PaintView does, in pieces: the first piece draws on the view's surface, the
/// others on layers of their own, laid over the picture in order when all are drawn. A piece
/// whose drawing depended on what came before it in a way the layers cannot give (it
/// inverted pixels, or started from a pen or mode other than the one the pieces before it
/// left) is drawn again with all after it, in order, on the surface itself; so the picture
/// is always the one PaintView draws. While the pieces draw, the roots are only read (see
/// PrepareConcurrentDraw): nothing may change them until Finish.
class VPaintInPieces {
public:
    /// About the work of drawing this many polygons makes a piece worth its layer.
    static constexpr size_t kLeastWorkPerPiece = 20000;

    /// Draws what comes before the roots (grid, indicator, labels) on the prepared surface
    /// and shares the roots out into at most `pieces` pieces of at least `leastWork` (a
    /// polygon is one, any other root one); a single piece without layers.
    VPaintInPieces(const VPaintRequest& request, VSurface& surface, VSurfaceFactory freshSurface,
                   VPaintLayers* layers, size_t pieces,
                   const VElementPainter& painter = ElementPainter(),
                   size_t leastWork = kLeastWorkPerPiece);
    ~VPaintInPieces();
    VPaintInPieces(const VPaintInPieces&) = delete;
    VPaintInPieces& operator=(const VPaintInPieces&) = delete;

    size_t PieceCount() const { return pieces.size(); }
    /// Draws one piece (each once, on any thread).
    void Draw(size_t piece);
    /// Puts the pieces together on the surface, then draws the markers (on the thread that
    /// may use the surfaces from `freshSurface`).
    void Finish();

private:
    /// Where a piece starts: a root, and a polygon of it when a form is shared out.
    struct Position {
        size_t root = 0, polygon = 0;
        friend auto operator<=>(const Position&, const Position&) = default;
    };
    struct Piece {
        Position start;
        std::unique_ptr<VSurface> layer;
        std::unique_ptr<VPieceSurface> surface;
        bool drawn = false;
    };
    void Plan(size_t count, size_t leastWork);
    void DrawRoots(size_t piece, VSurface& on) const;

    VPaintRequest request;
    VSurface& surface;
    VSurfaceFactory freshSurface;
    VPaintLayers* layers;
    const VElementPainter& painter;
    bool stopped = false;
    int mode = 0;
    std::vector<VDrawable*> roots;
    std::vector<Piece> pieces;
    VSurfaceState start; // the surface's state before the roots
};

/// Draws every piece of the paints on the threads of the loop pool, then finishes each paint
/// (the markers of several side by side; a single paint's on the calling thread).
void DrawSideBySide(std::span<VPaintInPieces* const> paints);

/// How many pieces each of `views` paints drawn together may be shared into: enough to keep
/// every core busy, with no more than about `layerBudgetBytes` in all for layers of
/// `layerBytes`.
size_t PiecesPerView(size_t views, size_t layerBytes, size_t layerBudgetBytes = size_t(128) << 20);
