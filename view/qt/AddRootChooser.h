// The Add chooser of a right click at the Root level (dialog 125): Form, Camera or Light.
#pragma once

#include "view/ViewHost.h"

#include <QDialog>

class QPoint;

/// Three picture buttons, "FORM", "CAMERA" and "LIGHT", and "Cancel". The dialog
/// opens 20 pixels left of and 40 above a screen point, kept on the screen.
class VAddRootChooser : public QDialog {
    Q_OBJECT
public:
    VAddRootChooser(QWidget* parent, const QPoint& globalAt);
    /// What the user chose (Cancel until a picture button is pressed).
    VAddRootChoice Choice() const { return choice; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    VAddRootChoice choice = VAddRootChoice::Cancel;
    QPoint wanted;
};

/// Runs the chooser modally near a screen point.
VAddRootChoice RunAddRootChooser(QWidget* parent, const QPoint& globalAt);
