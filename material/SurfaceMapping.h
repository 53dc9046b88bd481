// The surface mappings from a layer-local point to (u, v), and the layer's tangent frame.
#pragma once

#include "model/Vector.h"

class VAxis;

/// How MapToUV wraps the plane (u, v) around a layer: the values stored in the textures.
enum VMapping : int { MappingSphere = 0, MappingCylinder = 1, MappingPlane = 2 };

/// Surface coordinates of a layer-local point.
struct VSurfacePoint {
    double u = 0.0;
    double v = 0.0;
};

/// Maps the layer-local point q to (u, v) by sphere, cylinder or plane mapping: points of the
/// unit sphere, of the unit cylinder between z = -1 and 1 and of the square -1..1 land in
/// [0, 1] x [0, 1]. Returns false, leaving uv alone, for any other mapping value (only a
/// damaged file holds one); the textures then leave their outputs untouched.
bool MapToUV(int mapping, const CVector& q, VSurfacePoint& uv);

/// Two unit vectors spanning the tangent plane at a world normal N: T = layer z axis x N (the
/// layer's y axis when N is parallel to z), U = T x N.
void TangentFrame(const VAxis& layerAxis, const CVector& normal, CVector& t, CVector& u);
