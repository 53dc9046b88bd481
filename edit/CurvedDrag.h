// Curved drag: the falloff that makes a drag pull far selected points less, and its command.
#pragma once

#include <string>

struct VWorkspaceEditState;

/// The falloff curves of a curved drag.
enum VCurveType : int {
    kCurveDisable = 0,
    kCurveLinear = 1,
    kCurveExponential = 2,
    kCurveBell = 3
};

/// "Curved Drag" (dialog 162): the curve chosen, its exponent and radius, with
/// the ranges the dialog accepts.
struct VCurvedDragDialogData {
    static constexpr double kExponentMin = 0.01, kExponentMax = 100;
    static constexpr double kRadiusMin = 0, kRadiusMax = 30000;
    int curveType = kCurveDisable; // radios 216..219
    double exponent = 1.0;         // edit 222
    double radius = 50.0;          // edit 110
};

/// How much a point `distance` world units from the grabbed one follows the
/// drag: 1 without a curve, falling to 0 at the radius of influence. A radius
/// of 0 gives 1 at distance 0 and 0 elsewhere; the result is always in [0, 1].
double CurvedDragWeight(int curveType, double radius, double exponent, double distance);
/// The same with the workspace's settings.
double CurvedDragWeight(const VWorkspaceEditState& state, double distance);

/// The Curved Drag command: runs the dialog on the workspace's settings (`run`
/// returns false on Cancel) and returns the status text to show: "Curved drag
/// enabled" or "Curved drag disabled" when it was switched on or off, else "".
template <typename RunDialog>
std::string RunCurvedDragCommand(VWorkspaceEditState& state, RunDialog&& run);

/// Copies the settings into dialog data and back.
VCurvedDragDialogData CurvedDragDialogData(const VWorkspaceEditState& state);
/// Takes the dialog's values; returns the status text of a change of the on/off state.
std::string ApplyCurvedDragDialogData(VWorkspaceEditState& state,
                                      const VCurvedDragDialogData& data);

template <typename RunDialog>
std::string RunCurvedDragCommand(VWorkspaceEditState& state, RunDialog&& run) {
    VCurvedDragDialogData data = CurvedDragDialogData(state);
    if (!run(data)) return "";
    return ApplyCurvedDragDialogData(state, data);
}
