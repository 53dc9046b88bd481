// The grid of pixels traced ahead of the pass and where each picture row finds its own.
#include "render/TracedPixels.h"

#include <algorithm>

VTracedPixels::VTracedPixels(int width, int height, int step) : step(std::max(1, step)) {
    if (width <= 0 || height <= 0) return;
    gridRowOf.assign(size_t(height), -1);
    // The middle row of every band of `step` rows (the first row when there is no such band).
    std::vector<int> sampled;
    for (int r = this->step / 2; r < height; r += this->step)
        sampled.push_back(r);
    if (sampled.empty()) sampled.push_back(0);
    for (int r : sampled) {
        GridRow g;
        g.row = r;
        // A start shifted from row to row: the columns differ from one grid row to the next.
        const int shift = int((size_t(g.row) * 7) % size_t(this->step));
        g.first = std::min(shift, width - 1);
        g.count = (width - 1 - g.first) / this->step + 1;
        g.begin = pixels.size();
        pixels.resize(pixels.size() + size_t(g.count));
        gridRowOf[size_t(g.row)] = int(rows.size());
        rows.push_back(g);
    }
}

const VTracedPixels::GridRow* VTracedPixels::Find(int row) const {
    if (row < 0 || size_t(row) >= gridRowOf.size() || gridRowOf[size_t(row)] < 0) return nullptr;
    return &rows[size_t(gridRowOf[size_t(row)])];
}

VTracedPixels::Row VTracedPixels::RowOf(int row) const {
    const GridRow* g = Find(row);
    return g ? Row{pixels.data() + g->begin, g->first, step, g->count} : Row();
}

VRayCounters VTracedPixels::CountersOf(int row) const {
    const GridRow* g = Find(row);
    return g ? g->counters : VRayCounters();
}
