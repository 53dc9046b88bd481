// Wireframe drawing of a light: its six-segment symbol, leaving out segments that coincide.
#include "framework/Surface.h"
#include "model/DrawMode.h"
#include "model/Light.h"
#include "model/ViewTran.h"

// Places the symbol's frame at the light, projects both ends of the symbol's segments to pixels
// and draws those whose pixel pair is unique. The pixels are complete before drawing starts, since
// each segment is compared with the rest. A non-parallel view shows nothing unless it shows
// editing objects.
void VLight::Draw(const VViewTran& view, VSurface& surface, int mode) {
    mode = ResolveDrawMode(mode);
    if (!view.IsParallel() && !view.ShowsEditingObjects()) return;
    glyphAxis.SetPosition(position.worldPosition);
    VPen previous = view.SelectDrawPen(surface, mode, kPenOlive);
    std::array<std::array<VPixel, 2>, kGlyph.size()> pixels;
    for (size_t i = 0; i < kGlyph.size(); ++i) {
        pixels[i][0] = view.WorldToScreenPoint(view.ToViewSpace(glyphAxis.ToWorld(kGlyph[i].from)));
        pixels[i][1] = view.WorldToScreenPoint(view.ToViewSpace(glyphAxis.ToWorld(kGlyph[i].to)));
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        bool coincides = false;
        for (size_t j = 0; j < pixels.size(); ++j)
            if (j != i && pixels[j] == pixels[i]) coincides = true;
        // Both twins are dropped: if segments 0 and 3 match, each finds the other.
        if (coincides) continue;
        surface.MoveTo(pixels[i][0].x, pixels[i][0].y);
        surface.LineTo(pixels[i][1].x, pixels[i][1].y);
    }
    surface.SelectPen(previous);
}
