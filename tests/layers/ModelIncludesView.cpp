// Compiled as a file of the model layer: it includes a header of the view layer above, which
// the model layer cannot see, so its build must fail.
#include "model/Drawable.h"
#include "view/ElementPainter.h"

int ModelUsesTheView() {
    return ElementPainter().MarkerPosition(VDrawable(), VViewTran()).x;
}
