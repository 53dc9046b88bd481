// Conversion of the scene model's vectors into the tracer's plain vectors.
#pragma once

#include "model/Vector.h"
#include "render/Vec3.h"

/// The same three components as a trivially copyable tracer vector.
inline VVec3 ToVec3(const CVector& v) {
    return {v.x, v.y, v.z};
}
