// Integer rectangles and sizes in window pixels.
#pragma once

/// A rectangle from (left, top) to (right, bottom), right and bottom exclusive.
struct VRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const VRect&, const VRect&) = default;
};

/// A width and a height in pixels.
struct VSize {
    int width = 0, height = 0;
    friend bool operator==(const VSize&, const VSize&) = default;
};
