// Update hints: what each hint draws in a view.
#include "view/UpdateHint.h"

#include "model/DrawMode.h"
#include "model/Drawable.h"
#include "model/ObList.h"

bool IsDrawingHint(uint32_t hint) {
    return hint >= kHintDraw && hint <= kHintHighlight;
}

bool DrawUpdateHint(const VViewTran& view, VSurface& surface, VObList& roots, int level,
                    uint32_t hint, VDrawable* object) {
    if (!IsDrawingHint(hint)) return false;
    // The object of a level hint must be a root; every other hint takes any drawable.
    auto drawLevel = [&](int mode) {
        if (object && object->IsKindOf(VRoot::classInfo))
            static_cast<VRoot*>(object)->DrawLevel(level, view, surface, mode);
    };
    auto levelHandles = [&](int mode) {
        for (VDrawable* d : roots)
            if (level == 0 || d->IsSelected())
                static_cast<VRoot*>(d)->DrawLevelHandles(level, view, surface, mode);
    };
    switch (hint) {
    case kHintDraw:
    case kHintDrawRubber:
    case kHintErase:
    case kHintHighlight: {
        static constexpr int modes[] = {0, kDrawNormal, kDrawRubberBox, kDrawErase};
        const int mode = hint == kHintHighlight ? kDrawHighlight : modes[hint];
        if (object) object->Draw(view, surface, mode);
        break;
    }
    case kHintDrawHandle:
        if (object) object->DrawHandle(view, surface, kDrawNormal);
        break;
    case kHintEraseHandle:
        if (object) object->DrawHandle(view, surface, kDrawErase);
        break;
    case kHintRubberHandle:
        if (object) object->DrawHandle(view, surface, kDrawRubber);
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
    return true;
}
