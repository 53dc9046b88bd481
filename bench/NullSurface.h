// A drawing surface that keeps its state and draws nothing: what the drawing code costs alone.
#pragma once

#include "framework/SurfaceState.h"

#include <benchmark/benchmark.h>

#include <string>

class VNullSurface : public VStatefulSurface {
public:
    void MoveTo(int x, int) override { benchmark::DoNotOptimize(x); }
    void LineTo(int x, int) override { benchmark::DoNotOptimize(x); }
    void Rectangle(int l, int, int, int) override { benchmark::DoNotOptimize(l); }
    void FillRect(int l, int, int, int, const VBrush&) override { benchmark::DoNotOptimize(l); }
    void TextOut(int, int, const std::string&) override {}
    void SetPixel(int, int, VColor) override {}
};
