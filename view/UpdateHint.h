// Update hints: the codes with which edits ask every view of a workspace to redraw one object.
#pragma once

#include <cstdint>

class VDrawable;
class VObList;
class VSurface;
class VViewTran;

/// The hint words an edit sends with an object (or none) to the views.
enum UpdateHint : uint32_t {
    kHintInvalidate = 0,        // anything not listed: the whole view is redrawn
    kHintDraw = 1,              // Draw in the normal mode
    kHintDrawRubber = 2,        // Draw inverted (rubber box)
    kHintErase = 3,             // Draw in white
    kHintDrawHandle = 4,        // the marker in the normal mode
    kHintEraseHandle = 5,       // the marker in white
    kHintRubberHandle = 6,      // the marker inverted
    kHintEraseLevelHandles = 7, // every marker of the selected roots, in white
    kHintDrawLevelHandles = 8,  // the same, normally
    kHintEraseLevel = 9,        // DrawLevel of the object in white
    kHintDrawLevel = 10,        // DrawLevel normally
    kHintRubberLevel = 11,      // DrawLevel inverted
    kHintHighlight = 12,        // Draw highlighted
};

/// Carries out a hint in one view on a prepared surface of its client area.
/// Returns false when the hint asks for the whole view to be redrawn instead
/// (a hint not listed, or one with a non-zero high word); then nothing is drawn.
/// Hints about one object draw nothing when the object is null.
bool DrawUpdateHint(const VViewTran& view, VSurface& surface, VObList& roots, int level,
                    uint32_t hint, VDrawable* object);

/// True when a hint draws something by itself (the hints listed above but 0).
bool IsDrawingHint(uint32_t hint);
