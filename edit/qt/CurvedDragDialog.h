// "Curved Drag" (dialog 162): the falloff curve, its exponent and the radius of influence.
#pragma once

#include "edit/CurvedDrag.h"
#include "framework/qt/Dialog.h"

#include <vector>

class QAbstractButton;
class QLineEdit;

/// The Curved Drag dialog over its data; out-of-range entries get the standard
/// range messages and keep the dialog open.
class VCurvedDragDialog : public VDialog {
    Q_OBJECT
public:
    VCurvedDragDialog(VShell& shell, QWidget* parent, VCurvedDragDialogData& data);
    const std::vector<QAbstractButton*>& Curves() const { return curves; }
    QLineEdit* ExponentEdit() const { return exponent; }
    QLineEdit* RadiusEdit() const { return radius; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    VCurvedDragDialogData& data;
    std::vector<QAbstractButton*> curves;
    QLineEdit* exponent;
    QLineEdit* radius;
};
