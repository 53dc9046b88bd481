// Wireframe drawing of a form's box: twelve edges, each drawn once even where edges coincide.
#include "framework/Surface.h"
#include "model/BoundingBox.h"
#include "model/DrawMode.h"
#include "model/ViewTran.h"

#include <cstdlib>

void VBoundingBox::Draw(const VViewTran& view, VSurface& surface, int mode) {
    // The box neither resolves the repeat mode nor remembers one: an unresolved
    // repeat selects the black pen and leaves the raster operation as it was.
    if (IsEmpty()) return;
    double h[kCornerCount], v[kCornerCount];
    for (int i = 0; i < kCornerCount; ++i)
        view.WorldToScreen(corners[size_t(i)], h[i], v[i]);
    for (int e = 0; e < kEdgeCount; ++e) {
        int a = kEdges[size_t(e)][0], b = kEdges[size_t(e)][1];
        // The end with the smaller x first; on equal x the one with the larger y
        // (and on equal points the edge's second corner).
        bool secondFirst = h[b] < h[a] || (h[b] == h[a] && v[b] >= v[a]);
        int first = secondFirst ? b : a, second = secondFirst ? a : b;
        edges[size_t(e)] = {TruncateToShort(h[first]), TruncateToShort(v[first]),
                            TruncateToShort(h[second]), TruncateToShort(v[second]), true};
    }
    VPen previous = view.SelectDrawPen(surface, mode, kPenBlack);
    for (int e = 0; e < kEdgeCount; ++e) {
        Edge& edge = edges[size_t(e)];
        if (!edge.visible) continue;
        for (int later = e + 1; later < kEdgeCount; ++later) {
            Edge& other = edges[size_t(later)];
            if (std::abs(other.x1 - edge.x1) <= 1 && std::abs(other.y1 - edge.y1) <= 1 &&
                std::abs(other.x2 - edge.x2) <= 1 && std::abs(other.y2 - edge.y2) <= 1)
                other.visible = false;
        }
        surface.MoveTo(edge.x1, edge.y1);
        surface.LineTo(edge.x2, edge.y2);
    }
    surface.SelectPen(previous);
}
