// Lattice gradient noise and the turbulence sums that the noise textures are built on.
#pragma once

#include "model/Vector.h"

#include <cstdint>
#include <vector>

class VRandom;

/// The noise generator: 2048 unit gradients and a permutation of 0..2047, filled once from the
/// shared random sequence, so every run produces the same noise. The application makes one
/// instance at start-up before anything else draws from the sequence, and passes it to the
/// textures that need it. All operations are pure functions of the point.
class VNoise {
public:
    static constexpr int tableSize = 2048;
    static constexpr int tableMask = tableSize - 1;

    /// Builds the tables from the next 8192 values of random: 2048 for shuffling the
    /// permutation, then three for each gradient.
    explicit VNoise(VRandom& random);
    virtual ~VNoise() = default;

    /// Lattice noise at p, in [0, 1]; exactly 0.5 at every integer lattice point.
    virtual double Noise(const CVector& p) const { return Noise(p.x, p.y, p.z); }
    /// Three decorrelated noise samples: at p - O, p and p + O with O = (1000.2, 1000.5,
    /// 1000.8). Each component is in [0, 1] (not centred on zero).
    virtual CVector VectorNoise(const CVector& p) const;
    /// Sum of four octaves (frequencies 1, 2, 4, 8) of the absolute noise, weights 1 .. 1/8.
    virtual double Turbulence(const CVector& p) const;
    /// Sum of seven octaves (frequencies 1 .. 64) of VectorNoise, weights 1 .. 1/64.
    virtual CVector VectorTurbulence(const CVector& p) const;

    /// The lattice noise itself, on separate coordinates.
    double Noise(double x, double y, double z) const;

    /// The permutation entry at index (masked to the table).
    int GetPermutation(int index) const { return permutation[index & tableMask]; }
    /// The gradient at index (masked to the table) as x, y, z.
    const double* GetGradient(int index) const { return gradients[index & tableMask].c; }

private:
    struct Gradient {
        double c[3];
    };
    std::vector<Gradient> gradients;
    std::vector<std::uint16_t> permutation;
};
