// The one pseudo-random sequence shared by the noise tables, the sky's stars and the renderer.
#pragma once

#include <cstdint>

/// A 32-bit linear congruential generator: state = state * 214013 + 2531011 (mod 2^32), each
/// draw returning bits 16..30 of the new state (0..32767). It starts at state 1 and is never
/// re-seeded; the application owns exactly one and passes it to everything that draws, in a
/// fixed order (noise tables first, then the stars of the background during renders).
/// It is a plain value so that a parallel renderer can copy it and jump ahead with Skip to the
/// position a given pixel would see, and then keep the shared one in step.
class VRandom {
public:
    static constexpr std::uint32_t multiplier = 214013u;
    static constexpr std::uint32_t increment = 2531011u;
    static constexpr int maxValue = 32767;

    /// A generator at the start of the sequence (state 1, nothing drawn).
    VRandom() = default;

    /// Advances the sequence by one and returns the next value in 0..32767.
    int Draw() {
        state = state * multiplier + increment;
        ++drawCount;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }

    /// Advances the sequence by count draws without returning them, in O(log count) steps.
    void Skip(std::uint64_t count) {
        // Composes the affine step x -> a x + c with itself by repeated squaring.
        std::uint32_t accMul = 1u, accAdd = 0u;
        std::uint32_t curMul = multiplier, curAdd = increment;
        for (std::uint64_t n = count; n != 0; n >>= 1) {
            if (n & 1u) {
                accMul = accMul * curMul;
                accAdd = accAdd * curMul + curAdd;
            }
            curAdd = (curMul + 1u) * curAdd;
            curMul = curMul * curMul;
        }
        state = accMul * state + accAdd;
        drawCount += count;
    }

    /// How many values have been drawn (or skipped) since the start of the sequence.
    std::uint64_t GetDrawCount() const { return drawCount; }

    /// The raw 32-bit state after the last draw (1 before the first).
    std::uint32_t GetState() const { return state; }

    friend bool operator==(const VRandom&, const VRandom&) = default;

private:
    std::uint32_t state = 1u;
    std::uint64_t drawCount = 0u;
};
