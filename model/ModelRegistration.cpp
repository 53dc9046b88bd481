// Registration of the model layer's stream classes.
#include "model/ModelRegistration.h"

#include "model/Axis.h"
#include "model/Camera.h"
#include "model/Drawable.h"
#include "model/Layer.h"
#include "model/Light.h"
#include "model/Link.h"
#include "model/ObList.h"
#include "model/Object.h"
#include "model/Point.h"
#include "model/Polygon.h"
#include "model/Vector.h"
#include "model/ViewTran.h"

// Hands the class record of each listed model class to RegisterClass, one at a time. The list
// holds pointers to the static records themselves. A stream class added to this layer needs an
// entry here to be registered by this call.
void RegisterModelLayer() {
    for (const VClassInfo* info :
         {&CVector::classInfo, &VDrawable::classInfo, &VRoot::classInfo, &VPoint::classInfo,
          &VPolygon::classInfo, &VAxis::classInfo, &VLayer::classInfo, &VObject::classInfo,
          &VCamera::classInfo, &VLight::classInfo, &VObList::classInfo, &VViewTran::classInfo,
          &VLink::classInfo, &VRenderLink::classInfo, &VEnvironmentLink::classInfo,
          &VMaterialLink::classInfo})
        RegisterClass(*info);
}
