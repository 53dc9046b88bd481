// VMatrix: element addressing, identity, copy and product.
#include "model/Matrix.h"

// Stores elements column by column and does its arithmetic on that flat array. Negative sizes
// become 0, and an empty matrix still gets one element, so that At has something to refer to for a
// bad index.
VMatrix::VMatrix(int r, int c)
    : rows(int16_t(r < 0 ? 0 : r)), cols(int16_t(c < 0 ? 0 : c)),
      elements(size_t(rows) * size_t(cols) > 0 ? size_t(rows) * size_t(cols) : 1, 0.0) {}

double& VMatrix::At(int i, int j) {
    if (i < 0 || i >= rows || j < 0 || j >= cols) return elements[0];
    // In a 3 x 3 matrix, (1, 2) is element 1 + 2 * 3 = 7.
    return elements[size_t(i + j * rows)];
}

void VMatrix::SetIdentity() {
    for (double& e : elements)
        e = 0.0;
    if (rows == cols)
        for (int i = 0; i < rows; ++i)
            At(i, i) = 1.0;
}

void VMatrix::CopyFrom(const VMatrix& m) {
    if (m.rows != rows || m.cols != cols) return;
    elements = m.elements;
}

VMatrix VMatrix::Multiply(const VMatrix& a, const VMatrix& b) {
    // Only square products are defined; anything else gives the empty matrix.
    if (a.rows != b.rows || a.cols != b.cols || a.rows != a.cols) return VMatrix(0, 0);
    // A separate result leaves a and b intact while their elements are still being read.
    VMatrix product(a.rows, b.cols);
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < b.cols; ++j) {
            double sum = 0.0;
            for (int p = 0; p < a.cols; ++p)
                sum += a(i, p) * b(p, j);
            product.At(i, j) = sum;
        }
    return product;
}
