// The grid of a parallel view: dotted lines about one View Width around the centre.
#pragma once

class CVector;
class VSurface;
class VViewTran;

/// The coordinates of the grid lines on one plane axis: first * size to last * size.
struct VGridRange {
    int first = 0; // index of the first line (its coordinate is first * size)
    int last = -1; // index of the last line; last < first means no line
};

/// The lines of one plane axis whose centre coordinate is `center`: from
/// trunc((center - viewWidth) / size) to trunc((center + viewWidth) / size), both
/// sums and quotients taken as 16-bit integers the way the view stores them.
VGridRange GridRange(int center, int viewWidth, double size);

/// Draws the grid of a parallel view: first the lines of constant h (vertical on
/// the window), then those of constant v, each across the other axis' whole
/// range; dotted, dark blue for the line at 0 and grey for the others. Draws
/// nothing in Camera views or when the size is not above 0. The pen selected
/// before is restored.
void DrawGrid(const VViewTran& view, double size, VSurface& surface);

/// A coordinate snapped to the grid: n * size with n the whole number nearest to
/// c / size, exact halves going toward zero. Unchanged when the size is not above 0.
double SnapToGrid(double c, double size);
/// SnapToGrid on each coordinate.
CVector SnapToGrid(const CVector& v, double size);
