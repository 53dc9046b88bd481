// Compiled as a file of the model layer with headers of its own and lower layers only: the
// control of the wrong-include check, so that a broken check cannot pass by failing always.
#include "framework/Document.h"
#include "model/ArchiveStream.h"
#include "model/Drawable.h"

int ModelUsesItsOwnLayers() {
    return VDrawable().IsSelected() ? 1 : 0;
}
