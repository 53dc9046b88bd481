// Extrude and Lathe: sweeping the selected polygons of a form's current layer into new layers.
#pragma once

#include "model/Vector.h"

#include <optional>
#include <string>

class CVeltraxDoc;
class VLayer;
class VObject;
struct VEditContext;

/// Whether Extrude and Lathe are enabled: the first root is a selected form at the polygon
/// level whose current layer is selected and has a selected polygon at its head.
bool CanExtrudeOrLathe(CVeltraxDoc& doc);

/// Why the selected polygons of the form's current layer cannot be extruded with these
/// settings (nothing selected, fewer than 3 vertices, zero divisions, a path that goes
/// nowhere, too many new elements); nothing when they can.
std::optional<std::string> ExtrudeProblem(VObject& form, const CVector& rotation,
                                          const CVector& scale, const CVector& translation,
                                          int divisions);
/// Sweeps every selected polygon of the current layer into the walls of layer "Extrusion
/// Group" and an end cap in "Back Face Group"; returns the walls' layer (null, nothing
/// built, when ExtrudeProblem has an answer).
VLayer* Extrude(VObject& form, const CVector& rotation, const CVector& scale,
                const CVector& translation, int divisions);

/// Why the selected profiles cannot be lathed (nothing selected, a profile of fewer
/// than 2 vertices, or 3 with a sealed centre, zero divisions, too many new elements).
std::optional<std::string> LatheProblem(VObject& form, int divisions, bool sealedCenter);
/// Spins every selected polygon of the current layer about the form's z axis into layer
/// "Lathe Group"; returns it (null, nothing built, when LatheProblem has an answer).
VLayer* Lathe(VObject& form, int divisions, bool sealedCenter);

/// The commands: the dialog with the workspace's settings, the build, the redraw. Both
/// mark the workspace modified. Return whether something was built.
bool ExtrudeCommand(VEditContext& ctx);
bool LatheCommand(VEditContext& ctx);
