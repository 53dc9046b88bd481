// Update hints: the codes with which edits of a workspace ask its views to redraw one object.
#pragma once

#include <cstdint>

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
