// Update hints: what each hint code draws in a view.
#pragma once

#include "model/UpdateHintCode.h"

#include <cstdint>

class VDrawable;
class VElementPainter;
class VObList;
class VSurface;
class VViewTran;

/// Carries out a hint in one view on a prepared surface of its client area.
/// Returns false when the hint asks for the whole view to be redrawn instead
/// (a hint not listed, or one with a non-zero high word); then nothing is drawn.
/// Hints about one object draw nothing when the object is null. The painter draws (by
/// default the views' element painter).
bool DrawUpdateHint(const VViewTran& view, VSurface& surface, VObList& roots, int level,
                    uint32_t hint, VDrawable* object);
bool DrawUpdateHint(const VViewTran& view, VSurface& surface, VObList& roots, int level,
                    uint32_t hint, VDrawable* object, const VElementPainter& painter);

/// True when a hint draws something by itself (the hints listed above but 0).
bool IsDrawingHint(uint32_t hint);
