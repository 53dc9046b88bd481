// Curved drag: the falloff weights and the settings the dialog edits.
#include "edit/CurvedDrag.h"

#include "model/WorkspaceDoc.h"

#include <cmath>

namespace {
/// The value of pi the bell curve is defined with.
constexpr double kBellPi = 3.14159265359;
} // namespace

double CurvedDragWeight(int curveType, double radius, double exponent, double distance) {
    if (curveType < kCurveLinear || curveType > kCurveBell) return 1.0;
    // A radius of 0 pulls only what lies exactly under the grabbed point; a
    // distance that is not a number (from non-finite coordinates) pulls nothing.
    if (!(radius > 0.0)) return distance == 0.0 ? 1.0 : 0.0;
    const double a = 1.0 - distance / radius;
    if (!(a >= 0.0)) return 0.0;
    switch (curveType) {
    case kCurveLinear:
        return a;
    case kCurveExponential: {
        const double w = std::pow(a, exponent);
        return std::isfinite(w) ? std::min(w, 1.0) : 0.0;
    }
    default:
        return (std::cos(kBellPi + a * kBellPi) + 1.0) * 0.5;
    }
}

double CurvedDragWeight(const VWorkspaceEditState& state, double distance) {
    return CurvedDragWeight(state.curveType, state.radius, state.exponent, distance);
}

VCurvedDragDialogData CurvedDragDialogData(const VWorkspaceEditState& state) {
    VCurvedDragDialogData data;
    data.curveType = state.curveType;
    data.exponent = state.exponent;
    data.radius = state.radius;
    return data;
}

std::string ApplyCurvedDragDialogData(VWorkspaceEditState& state,
                                      const VCurvedDragDialogData& data) {
    const bool wasOn = state.curveType != kCurveDisable;
    state.curveType = int16_t(data.curveType);
    state.exponent = data.exponent;
    state.radius = data.radius;
    const bool isOn = state.curveType != kCurveDisable;
    if (isOn == wasOn) return "";
    return isOn ? "Curved drag enabled" : "Curved drag disabled";
}
