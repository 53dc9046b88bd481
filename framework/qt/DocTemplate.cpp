// Whether a document kind is complete enough to be shown.
#include "framework/qt/DocTemplate.h"

#include "framework/DocumentType.h"

bool VDocTemplate::CanShow() const {
    return type && type->IsAvailable() && createView;
}
