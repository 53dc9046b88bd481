// A drawing surface that keeps its state and draws nothing: what the drawing code costs alone.
#pragma once

#include "framework/Surface.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

class VNullSurface : public VSurface {
public:
    VPen SelectPen(const VPen& p) override { return std::exchange(pen, p); }
    VBrush SelectBrush(const VBrush& b) override { return std::exchange(brush, b); }
    VRasterOp SetRasterOp(VRasterOp op) override { return std::exchange(rop, op); }
    VColor SetTextColor(VColor c) override { return std::exchange(text, c); }
    VTextAlign SetTextAlign(VTextAlign a) override { return std::exchange(align, a); }
    void SetBackgroundTransparent(bool) override {}
    void MoveTo(int x, int) override { benchmark::DoNotOptimize(x); }
    void LineTo(int x, int) override { benchmark::DoNotOptimize(x); }
    void Rectangle(int l, int, int, int) override { benchmark::DoNotOptimize(l); }
    void FillRect(int l, int, int, int, const VBrush&) override { benchmark::DoNotOptimize(l); }
    void TextOut(int, int, const std::string&) override {}
    void SetPixel(int, int, VColor) override {}
    VPen CurrentPen() const override { return pen; }
    VBrush CurrentBrush() const override { return brush; }
    VRasterOp CurrentRasterOp() const override { return rop; }
    VColor CurrentTextColor() const override { return text; }

private:
    VPen pen;
    VBrush brush;
    VRasterOp rop = VRasterOp::Copy;
    VColor text;
    VTextAlign align;
};
