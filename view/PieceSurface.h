// VPieceSurface: the surface one piece of a view's paint draws on, keeping account of what
// its drawing took from the state the piece started in.
#pragma once

#include "framework/SurfaceState.h"

#include <cstdint>

/// Passes every call to another surface, which it first puts in an assumed starting state,
/// and notes which parts of that state the drawing used before selecting its own: what it
/// drew with, or read back. A value handed back by a selection matters only when it is
/// selected again, and a value selected that equals the assumed one counts as still taken
/// from the start (that is what giving back a previous pen looks like). A piece drawn this way on a
/// layer of its own is the piece drawn in order after the pieces before it when those left the
/// state it used as assumed, and when nothing it drew inverted what was under it.
class VPieceSurface final : public VSurface {
public:
    /// The parts of a surface's state, as bits.
    enum Part : uint8_t {
        kPen = 1,
        kBrush = 2,
        kRasterOp = 4,
        kTextColor = 8,
        kTextAlign = 16,
        kBackground = 32,
        kPosition = 64, // the current position of MoveTo and LineTo
    };

    VPieceSurface(VSurface& target, const VSurfaceState& assumedStart);

    VPen SelectPen(const VPen& pen) override;
    VBrush SelectBrush(const VBrush& brush) override;
    VRasterOp SetRasterOp(VRasterOp op) override;
    VColor SetTextColor(VColor color) override;
    VTextAlign SetTextAlign(VTextAlign align) override;
    void SetBackgroundTransparent(bool transparent) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, const VBrush& brush) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetPixel(int x, int y, VColor color) override;
    VPen CurrentPen() const override;
    VBrush CurrentBrush() const override;
    VRasterOp CurrentRasterOp() const override;
    VColor CurrentTextColor() const override;
    VTextAlign CurrentTextAlign() const override;
    bool IsBackgroundTransparent() const override;

    /// The parts of the starting state the drawing used.
    uint8_t UsedFromStart() const { return usedFromStart; }
    /// True when something was drawn with the invert operation: its pixels depend on what
    /// was drawn before.
    bool Inverted() const { return inverted; }
    /// True when, started in `actualStart`, the piece would have drawn what it drew and
    /// left the state EndStateFrom gives.
    bool DrewAsFrom(const VSurfaceState& actualStart) const;
    /// The state the piece leaves when it starts in `actualStart`.
    VSurfaceState EndStateFrom(const VSurfaceState& actualStart) const;
    /// The current position the piece leaves, if it moved it.
    bool MovedPosition() const { return (ownParts & kPosition) != 0; }
    int PositionX() const { return x; }
    int PositionY() const { return y; }

private:
    /// Notes that the drawing used these parts.
    void Use(uint8_t parts) const { usedFromStart |= parts & ~ownParts; }
    /// Notes a part selected: its own from now on unless it equals the assumed start.
    void Own(uint8_t part, bool equalsStart) {
        if (equalsStart) {
            ownParts &= uint8_t(~part);
            lastSelectedAsStart |= part;
        } else {
            ownParts |= part;
            lastSelectedAsStart &= uint8_t(~part);
        }
    }
    void Drawing(uint8_t parts);

    VSurface& target;
    const VSurfaceState start;
    VSurfaceState state;
    int x = 0, y = 0;
    uint8_t ownParts = 0;
    /// Parts last selected with the assumed value: the piece leaves them as it found them
    /// when that was a pen given back, as assumed when not, the same only if they are equal.
    uint8_t lastSelectedAsStart = 0;
    mutable uint8_t usedFromStart = 0;
    bool inverted = false;
};

/// The whole state a surface has selected.
VSurfaceState StateOf(const VSurface& surface);
/// Selects a whole state on a surface.
void SelectState(VSurface& surface, const VSurfaceState& state);
