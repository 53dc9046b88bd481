// VMatrix: a small dense matrix of doubles, stored column by column (used as 3 x 3).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class VMatrix {
public:
    /// Allocates rows x cols elements, all 0.0.
    VMatrix(int rows, int cols);
    VMatrix(const VMatrix&) = default;
    VMatrix& operator=(const VMatrix&) = default;

    int Rows() const { return rows; }
    int Cols() const { return cols; }

    /// Element (i, j); an index outside the matrix addresses element (0, 0) instead
    /// (an empty matrix keeps one spare element for this).
    double& At(int i, int j);
    double At(int i, int j) const { return const_cast<VMatrix*>(this)->At(i, j); }
    /// Unchecked element access for the hot paths.
    double operator()(int i, int j) const { return elements[size_t(i + j * rows)]; }

    /// All elements 0.0; the diagonal 1.0 when the matrix is square.
    void SetIdentity();
    /// Element-wise copy; does nothing when the dimensions differ.
    void CopyFrom(const VMatrix& m);
    /// The product a · b of two square matrices of the same size; a 0 x 0 matrix otherwise.
    static VMatrix Multiply(const VMatrix& a, const VMatrix& b);

private:
    int16_t rows;
    int16_t cols;
    std::vector<double> elements;
};
