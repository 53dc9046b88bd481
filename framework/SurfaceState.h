// The selectable state of a drawing surface, kept in one place for every kind of surface.
#pragma once

#include "framework/Surface.h"

/// What a surface has selected: pen, brush, raster operation, text colour and alignment,
/// and the text background. The defaults are those of a new surface.
struct VSurfaceState {
    VPen pen = stock::kBlackPen;
    VBrush brush = stock::kWhiteBrush;
    VRasterOp rasterOp = VRasterOp::Copy;
    VColor textColor{0, 0, 0};
    VTextAlign align;
    bool transparentBackground = false;
};

/// Which part of the state a call selects.
enum class VSurfaceStateChange { Pen, Brush, RasterOp, TextColor, TextAlign, Background };

/// A surface that keeps its selected state in one VSurfaceState. The surfaces derive from it
/// and draw with State(); a surface that must act on a selection (a metafile writes a record,
/// a painter forgets its pen) does so in OnStateChange.
class VStatefulSurface : public VSurface {
public:
    VPen SelectPen(const VPen& pen) final;
    VBrush SelectBrush(const VBrush& brush) final;
    VRasterOp SetRasterOp(VRasterOp op) final;
    VColor SetTextColor(VColor color) final;
    VTextAlign SetTextAlign(VTextAlign align) final;
    void SetBackgroundTransparent(bool transparent) final;

    VPen CurrentPen() const final { return state.pen; }
    VBrush CurrentBrush() const final { return state.brush; }
    VRasterOp CurrentRasterOp() const final { return state.rasterOp; }
    VColor CurrentTextColor() const final { return state.textColor; }
    VTextAlign CurrentTextAlign() const final { return state.align; }
    bool IsBackgroundTransparent() const final { return state.transparentBackground; }

protected:
    /// Called on every selection, before `next` replaces the current state (State()).
    virtual void OnStateChange(VSurfaceStateChange, const VSurfaceState&) {}
    const VSurfaceState& State() const { return state; }

private:
    /// Hands the changed state to OnStateChange, then takes it.
    void Change(VSurfaceStateChange what, const VSurfaceState& next);

    VSurfaceState state;
};
