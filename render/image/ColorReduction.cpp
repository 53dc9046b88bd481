// Wu's colour quantiser: a 33 x 33 x 33 histogram of 5-bit colour cells, its cumulative
// moments, and a greedy split of the colour cube into the boxes of least variance.
#include "render/image/ColorReduction.h"

#include "render/image/Image.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 33; // 32 cells per channel plus an empty border at index 0
constexpr int kCells = kSide * kSide * kSide;

constexpr int Index(int r, int g, int b) {
    return r * kSide * kSide + g * kSide + b;
}

enum class Axis { Red, Green, Blue };

/// A box of cells: r0 < r <= r1, g0 < g <= g1, b0 < b <= b1.
struct Box {
    int r0, r1, g0, g1, b0, b1;
    int vol;
};

/// The histogram, then its cumulative moments: pixel counts, summed red, green and blue (64
/// bits, so no picture size overflows them) and summed squares as single-precision floats.
struct Moments {
    std::vector<int64_t> wt = std::vector<int64_t>(kCells);
    std::vector<int64_t> mr = std::vector<int64_t>(kCells);
    std::vector<int64_t> mg = std::vector<int64_t>(kCells);
    std::vector<int64_t> mb = std::vector<int64_t>(kCells);
    std::vector<float> m2 = std::vector<float>(kCells);
};

int CellOf(const uint8_t* pixel) {
    return Index((pixel[0] >> 3) + 1, (pixel[1] >> 3) + 1, (pixel[2] >> 3) + 1);
}

void Histogram(const VImage& image, Moments& m) {
    for (int y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* p = image.Row(y);
        for (int x = 0; x < image.GetWidth(); ++x, p += 3) {
            int r = p[0], g = p[1], b = p[2];
            int cell = CellOf(p);
            ++m.wt[cell];
            m.mr[cell] += r;
            m.mg[cell] += g;
            m.mb[cell] += b;
            m.m2[cell] += float(r * r + g * g + b * b);
        }
    }
}

/// Turns every array into its sums over the box from the origin to each cell.
void CumulativeMoments(Moments& m) {
    for (int r = 1; r < kSide; ++r) {
        int64_t area[kSide] = {}, areaR[kSide] = {}, areaG[kSide] = {}, areaB[kSide] = {};
        float area2[kSide] = {};
        for (int g = 1; g < kSide; ++g) {
            int64_t line = 0, lineR = 0, lineG = 0, lineB = 0;
            float line2 = 0;
            for (int b = 1; b < kSide; ++b) {
                int here = Index(r, g, b);
                line += m.wt[here];
                lineR += m.mr[here];
                lineG += m.mg[here];
                lineB += m.mb[here];
                line2 += m.m2[here];
                area[b] += line;
                areaR[b] += lineR;
                areaG[b] += lineG;
                areaB[b] += lineB;
                area2[b] += line2;
                int below = Index(r - 1, g, b);
                m.wt[here] = m.wt[below] + area[b];
                m.mr[here] = m.mr[below] + areaR[b];
                m.mg[here] = m.mg[below] + areaG[b];
                m.mb[here] = m.mb[below] + areaB[b];
                m.m2[here] = m.m2[below] + area2[b];
            }
        }
    }
}

/// The sum of a statistic over a box.
template <typename T> T Vol(const Box& c, const std::vector<T>& m) {
    return m[Index(c.r1, c.g1, c.b1)] - m[Index(c.r1, c.g1, c.b0)] - m[Index(c.r1, c.g0, c.b1)] +
           m[Index(c.r1, c.g0, c.b0)] - m[Index(c.r0, c.g1, c.b1)] + m[Index(c.r0, c.g1, c.b0)] +
           m[Index(c.r0, c.g0, c.b1)] - m[Index(c.r0, c.g0, c.b0)];
}

/// The part of Vol that does not depend on the box's upper bound along the axis.
int64_t Bottom(const Box& c, Axis axis, const std::vector<int64_t>& m) {
    switch (axis) {
    case Axis::Red:
        return -m[Index(c.r0, c.g1, c.b1)] + m[Index(c.r0, c.g1, c.b0)] +
               m[Index(c.r0, c.g0, c.b1)] - m[Index(c.r0, c.g0, c.b0)];
    case Axis::Green:
        return -m[Index(c.r1, c.g0, c.b1)] + m[Index(c.r1, c.g0, c.b0)] +
               m[Index(c.r0, c.g0, c.b1)] - m[Index(c.r0, c.g0, c.b0)];
    case Axis::Blue:
        return -m[Index(c.r1, c.g1, c.b0)] + m[Index(c.r1, c.g0, c.b0)] +
               m[Index(c.r0, c.g1, c.b0)] - m[Index(c.r0, c.g0, c.b0)];
    }
    return 0;
}

/// The rest of Vol with the upper bound along the axis replaced by pos.
int64_t Top(const Box& c, Axis axis, int pos, const std::vector<int64_t>& m) {
    switch (axis) {
    case Axis::Red:
        return m[Index(pos, c.g1, c.b1)] - m[Index(pos, c.g1, c.b0)] - m[Index(pos, c.g0, c.b1)] +
               m[Index(pos, c.g0, c.b0)];
    case Axis::Green:
        return m[Index(c.r1, pos, c.b1)] - m[Index(c.r1, pos, c.b0)] - m[Index(c.r0, pos, c.b1)] +
               m[Index(c.r0, pos, c.b0)];
    case Axis::Blue:
        return m[Index(c.r1, c.g1, pos)] - m[Index(c.r1, c.g0, pos)] - m[Index(c.r0, c.g1, pos)] +
               m[Index(c.r0, c.g0, pos)];
    }
    return 0;
}

/// The box's variance times its pixel count.
float Var(const Box& c, const Moments& m) {
    float dr = float(Vol(c, m.mr));
    float dg = float(Vol(c, m.mg));
    float db = float(Vol(c, m.mb));
    float xx = Vol(c, m.m2);
    int64_t weight = Vol(c, m.wt);
    if (weight == 0) return 0; // only boxes holding pixels are ever measured
    return xx - (dr * dr + dg * dg + db * db) / float(weight);
}

/// The best cut of the box along one axis: the position in first..last-1 that maximises
/// the summed squared means of the two parts (which minimises their summed variances),
/// never leaving a part without pixels. cut is -1 when no cut is possible.
float Maximize(const Box& c, Axis axis, int first, int last, int& cut, int64_t wholeR,
               int64_t wholeG, int64_t wholeB, int64_t wholeW, const Moments& m) {
    int64_t baseR = Bottom(c, axis, m.mr);
    int64_t baseG = Bottom(c, axis, m.mg);
    int64_t baseB = Bottom(c, axis, m.mb);
    int64_t baseW = Bottom(c, axis, m.wt);
    float max = 0;
    cut = -1;
    for (int i = first; i < last; ++i) {
        int64_t halfR = baseR + Top(c, axis, i, m.mr);
        int64_t halfG = baseG + Top(c, axis, i, m.mg);
        int64_t halfB = baseB + Top(c, axis, i, m.mb);
        int64_t halfW = baseW + Top(c, axis, i, m.wt);
        if (halfW == 0) continue;
        float temp = (float(halfR) * float(halfR) + float(halfG) * float(halfG) +
                      float(halfB) * float(halfB)) /
                     float(halfW);
        halfR = wholeR - halfR;
        halfG = wholeG - halfG;
        halfB = wholeB - halfB;
        halfW = wholeW - halfW;
        if (halfW == 0) continue;
        temp += (float(halfR) * float(halfR) + float(halfG) * float(halfG) +
                 float(halfB) * float(halfB)) /
                float(halfW);
        if (temp > max) {
            max = temp;
            cut = i;
        }
    }
    return max;
}

/// Cuts set1 where the variance falls most, keeping the lower part in set1 and putting the
/// upper part into set2. Red wins ties, then green; false when the box cannot be cut.
bool Cut(Box& set1, Box& set2, const Moments& m) {
    int64_t wholeR = Vol(set1, m.mr);
    int64_t wholeG = Vol(set1, m.mg);
    int64_t wholeB = Vol(set1, m.mb);
    int64_t wholeW = Vol(set1, m.wt);
    int cutR, cutG, cutB;
    float maxR =
        Maximize(set1, Axis::Red, set1.r0 + 1, set1.r1, cutR, wholeR, wholeG, wholeB, wholeW, m);
    float maxG =
        Maximize(set1, Axis::Green, set1.g0 + 1, set1.g1, cutG, wholeR, wholeG, wholeB, wholeW, m);
    float maxB =
        Maximize(set1, Axis::Blue, set1.b0 + 1, set1.b1, cutB, wholeR, wholeG, wholeB, wholeW, m);
    Axis axis;
    if (maxR >= maxG && maxR >= maxB) {
        axis = Axis::Red;
        if (cutR < 0) return false;
    } else if (maxG >= maxR && maxG >= maxB) {
        axis = Axis::Green;
    } else {
        axis = Axis::Blue;
    }
    set2.r1 = set1.r1;
    set2.g1 = set1.g1;
    set2.b1 = set1.b1;
    switch (axis) {
    case Axis::Red:
        set2.r0 = set1.r1 = cutR;
        set2.g0 = set1.g0;
        set2.b0 = set1.b0;
        break;
    case Axis::Green:
        set2.g0 = set1.g1 = cutG;
        set2.r0 = set1.r0;
        set2.b0 = set1.b0;
        break;
    case Axis::Blue:
        set2.b0 = set1.b1 = cutB;
        set2.r0 = set1.r0;
        set2.g0 = set1.g0;
        break;
    }
    set1.vol = (set1.r1 - set1.r0) * (set1.g1 - set1.g0) * (set1.b1 - set1.b0);
    set2.vol = (set2.r1 - set2.r0) * (set2.g1 - set2.g0) * (set2.b1 - set2.b0);
    return true;
}

void Mark(const Box& c, uint8_t label, std::vector<uint8_t>& tag) {
    for (int r = c.r0 + 1; r <= c.r1; ++r)
        for (int g = c.g0 + 1; g <= c.g1; ++g)
            for (int b = c.b0 + 1; b <= c.b1; ++b)
                tag[Index(r, g, b)] = label;
}

} // namespace

void ReduceColors(VImage& image) {
    if (image.IsPaletteValid()) return;
    constexpr int maxBoxes = VImage::reducedColors;

    Moments m;
    Histogram(image, m);
    CumulativeMoments(m);

    // Cut until there are maxBoxes boxes, always continuing with the box of largest
    // variance; stop early when no box has any variance left.
    Box cube[maxBoxes] = {};
    float vv[maxBoxes] = {};
    cube[0] = {0, kSide - 1, 0, kSide - 1, 0, kSide - 1, 0};
    int boxes = maxBoxes;
    int next = 0;
    for (int i = 1; i < maxBoxes; ++i) {
        if (Cut(cube[next], cube[i], m)) {
            vv[next] = cube[next].vol > 1 ? Var(cube[next], m) : 0.0f;
            vv[i] = cube[i].vol > 1 ? Var(cube[i], m) : 0.0f;
        } else {
            vv[next] = 0.0f; // never try to cut this box again
            --i;             // box i was not made
        }
        next = 0;
        float temp = vv[0];
        for (int k = 1; k <= i; ++k) {
            if (vv[k] > temp) {
                temp = vv[k];
                next = k;
            }
        }
        if (temp <= 0.0f) {
            boxes = i + 1;
            break;
        }
    }

    // Tag every cell with its box; each box's colour is the mean of its pixels.
    std::vector<uint8_t> tag(kCells);
    for (int k = 0; k < VImage::paletteSize; ++k)
        image.SetPaletteEntry(k, VPaletteEntry{});
    for (int k = 0; k < boxes; ++k) {
        Mark(cube[k], uint8_t(k), tag);
        int64_t weight = Vol(cube[k], m.wt);
        VPaletteEntry entry{0, 0, 0, kPaletteNoCollapse};
        if (weight > 0) {
            entry.red = uint8_t(Vol(cube[k], m.mr) / weight);
            entry.green = uint8_t(Vol(cube[k], m.mg) / weight);
            entry.blue = uint8_t(Vol(cube[k], m.mb) / weight);
        }
        image.SetPaletteEntry(k, entry);
    }
    for (int k = boxes; k < maxBoxes; ++k)
        image.SetPaletteEntry(k, VPaletteEntry{0, 0, 0, kPaletteNoCollapse});

    for (int y = 0; y < image.GetHeight(); ++y) {
        uint8_t* p = image.Row(y);
        for (int x = 0; x < image.GetWidth(); ++x, p += 3)
            p[0] = tag[CellOf(p)];
    }
    image.SetPaletteValid(true);
}
