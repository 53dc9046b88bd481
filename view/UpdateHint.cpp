// Update hints: what each hint draws in a view.
#include "view/UpdateHint.h"

#include "model/DrawMode.h"
#include "model/Drawable.h"
#include "model/ObList.h"
#include "view/ElementPainter.h"

// Turns a hint code into painter calls on one view's surface. The range test here also gates the
// switch, so a new drawing hint needs a value from kHintDraw to kHintHighlight as well as a case.
// Level handles come from a walk over the roots; the other hints use the object passed.
bool IsDrawingHint(uint32_t hint) {
    return hint >= kHintDraw && hint <= kHintHighlight;
}

bool DrawUpdateHint(const VViewTran& view, VSurface& surface, VObList& roots, int level,
                    uint32_t hint, VDrawable* object) {
    return DrawUpdateHint(view, surface, roots, level, hint, object, ElementPainter());
}

bool DrawUpdateHint(const VViewTran& view, VSurface& surface, VObList& roots, int level,
                    uint32_t hint, VDrawable* object, const VElementPainter& painter) {
    if (!IsDrawingHint(hint)) return false;
    // The object of a level hint must be a root; every other hint takes any drawable.
    auto drawLevel = [&](int mode) {
        // The cast is unchecked, so the class test must come first.
        if (object && object->IsKindOf(VRoot::classInfo))
            painter.DrawLevel(*static_cast<VRoot*>(object), level, view, surface, mode);
    };
    // Level 0 takes every root, other levels just the selected ones. The cast needs a list holding
    // nothing but roots.
    auto levelHandles = [&](int mode) {
        for (VDrawable* d : roots)
            if (level == 0 || d->IsSelected())
                painter.DrawLevelHandles(*static_cast<VRoot*>(d), level, view, surface, mode);
    };
    switch (hint) {
    case kHintDraw:
    case kHintDrawRubber:
    case kHintErase:
    case kHintHighlight: {
        // Indexed by hint value: kHintErase, as 3, reads kDrawErase. Reordering the codes would
        // pick wrong modes. kHintHighlight lies past the table's end, so it is tested first.
        static constexpr int modes[] = {0, kDrawNormal, kDrawRubberBox, kDrawErase};
        const int mode = hint == kHintHighlight ? kDrawHighlight : modes[hint];
        if (object) painter.Draw(*object, view, surface, mode);
        break;
    }
    case kHintDrawHandle:
        if (object) painter.DrawHandle(*object, view, surface, kDrawNormal);
        break;
    case kHintEraseHandle:
        if (object) painter.DrawHandle(*object, view, surface, kDrawErase);
        break;
    case kHintRubberHandle:
        if (object) painter.DrawHandle(*object, view, surface, kDrawRubber);
        break;
    case kHintEraseLevelHandles:
        levelHandles(kDrawErase);
        break;
    case kHintDrawLevelHandles:
        levelHandles(kDrawNormal);
        break;
    case kHintEraseLevel:
        drawLevel(kDrawErase);
        break;
    case kHintDrawLevel:
        drawLevel(kDrawNormal);
        break;
    case kHintRubberLevel:
        drawLevel(kDrawRubberBox);
        break;
    default:
        break;
    }
    // Also true when a null object left nothing drawn: no whole redraw is asked for.
    return true;
}
