// Pixels traced ahead of the pixel pass (the forecast's sample), which the pass takes as they are.
#pragma once

#include "render/RayCounters.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// A sparse grid of pixels and what tracing each gave: its colour bytes and the count of its
/// escaping rays, and per grid row the counters of its pixels together. Grid rows are every
/// `step`-th row from the middle of the first band of `step` rows; in each, every `step`-th
/// column from a start shifted row by row, so that the grid spreads over the picture. A
/// pixel's trace depends on that pixel alone (the stars of its escaping rays are drawn in
/// pixel order afterwards), so a pass that takes these pixels gives the picture, counters
/// and stars of one that traces them again.
class VTracedPixels {
public:
    struct Pixel {
        uint8_t rgb[3] = {0, 0, 0};
        uint32_t escapes = 0; // escaping rays, for the stars drawn after the trace
    };

    /// The pixels of one picture row on the grid (none: no pixel of it is traced).
    struct Row {
        const Pixel* pixels = nullptr;
        int first = 0; // column of pixels[0]
        int step = 1;
        int count = 0;
        /// The traced pixel at a column, or null.
        const Pixel* At(int column) const {
            if (!pixels || column < first) return nullptr;
            const int offset = column - first;
            if (offset % step != 0 || offset / step >= count) return nullptr;
            return pixels + offset / step;
        }
    };

    VTracedPixels() = default;
    /// The grid of width x height pixels, `step` apart (1: every pixel), not yet traced.
    VTracedPixels(int width, int height, int step);

    /// Grid rows, top to bottom.
    size_t RowCount() const { return rows.size(); }
    /// The picture row and first column of grid row i.
    int PictureRow(size_t i) const { return rows[i].row; }
    int FirstColumn(size_t i) const { return rows[i].first; }
    /// The pixels of grid row i, left to right, to be filled by whoever traces them.
    std::span<Pixel> Pixels(size_t i) {
        return {pixels.data() + rows[i].begin, size_t(rows[i].count)};
    }
    std::span<const Pixel> Pixels(size_t i) const {
        return {pixels.data() + rows[i].begin, size_t(rows[i].count)};
    }
    /// The counters of grid row i's pixels together.
    VRayCounters& Counters(size_t i) { return rows[i].counters; }
    size_t PixelCount() const { return pixels.size(); }

    /// Picture row `row` on the grid (an empty row when none of it is traced).
    Row RowOf(int row) const;
    /// The counters of the traced pixels of picture row `row`.
    VRayCounters CountersOf(int row) const;

private:
    struct GridRow {
        int row = 0;
        int first = 0;
        int count = 0;
        size_t begin = 0;
        VRayCounters counters;
    };
    /// The grid row of picture row `row`, or null.
    const GridRow* Find(int row) const;
    int step = 1;
    std::vector<GridRow> rows;
    std::vector<int> gridRowOf; // per picture row: its grid row, or -1
    std::vector<Pixel> pixels;
};
