// A drawing surface that records every drawing call with the state it was made in, for tests.
#pragma once

#include "framework/SurfaceState.h"

#include <string>
#include <vector>

class VRecordingSurface : public VStatefulSurface {
public:
    /// One recorded drawing call.
    struct Op {
        enum class Kind { MoveTo, LineTo, Rectangle, FillRect, Text, Pixel };
        Kind kind = Kind::MoveTo;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // MoveTo/LineTo/Text/Pixel use x1, y1
        std::string text;
        VPen pen;     // the pen selected when the call was made
        VBrush brush; // the selected brush, or the given one for FillRect
        VRasterOp rasterOp = VRasterOp::Copy;
        VColor textColor;  // for Text
        VTextAlign align;  // for Text
        VColor pixelColor; // for Pixel
    };

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, const VBrush& brush) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetPixel(int x, int y, VColor color) override;

    /// The lines drawn, as (x1, y1, x2, y2) from the move or previous line end.
    struct Segment {
        int x1, y1, x2, y2;
        friend bool operator==(const Segment&, const Segment&) = default;
    };
    std::vector<Segment> Lines() const;
    /// The texts drawn, in order.
    std::vector<std::string> Texts() const;
    /// Forgets the recorded calls (the state stays).
    void Clear() { ops.clear(); }

    std::vector<Op> ops;

private:
    Op Record(Op::Kind kind) const;

    int currentX = 0, currentY = 0;
};
