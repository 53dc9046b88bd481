// "Add Primitive": the chooser, the kind's definition dialog and the mesh built into the form.
#pragma once

struct VEditContext;
class CVeltraxDoc;

/// Whether "Add Primitive" is enabled: some root is selected and the first root is a form
/// that is not a clone.
bool CanAddPrimitive(CVeltraxDoc& doc);

/// Runs the command on the first root. Returns whether a mesh was built.
bool AddPrimitive(VEditContext& ctx);

inline constexpr const char* kPrimitiveNeedsFormMessage =
    "Can only add primitive to a form object.";
