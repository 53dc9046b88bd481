// The view type and view properties dialogs of workspace windows.
#pragma once

#include "framework/qt/Dialog.h"
#include "view/ViewDialogData.h"

#include <QRadioButton>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

/// "View Type" (dialog 164): Top, Front, Right and Camera radio buttons.
class VViewTypeDialog : public VDialog {
    Q_OBJECT
public:
    VViewTypeDialog(VShell& shell, QWidget* parent, VViewTypeDialogData& data);
    const std::vector<QAbstractButton*>& Buttons() const { return buttons; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    VViewTypeDialogData& data;
    std::vector<QAbstractButton*> buttons;
};

/// "Parallel View Properties" (dialog 116): View Width, World Width, Grid Size, Grid Snap.
class VParallelViewPropertiesDialog : public VDialog {
    Q_OBJECT
public:
    VParallelViewPropertiesDialog(VShell& shell, QWidget* parent,
                                  VParallelViewPropertiesData& data);
    QLineEdit* ViewWidthEdit() const { return viewWidth; }
    QLineEdit* WorldWidthEdit() const { return worldWidth; }
    QLineEdit* GridSizeEdit() const { return gridSize; }
    QCheckBox* GridSnapBox() const { return gridSnap; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    VParallelViewPropertiesData& data;
    QLineEdit* viewWidth;
    QLineEdit* worldWidth;
    QLineEdit* gridSize;
    QCheckBox* gridSnap;
};

/// "Camera View Properties" (dialog 165): the camera list and "Display Editing Objects".
class VCameraViewPropertiesDialog : public VDialog {
    Q_OBJECT
public:
    VCameraViewPropertiesDialog(VShell& shell, QWidget* parent, VCameraViewPropertiesData& data);
    QComboBox* CameraList() const { return cameras; }
    QCheckBox* DisplayBox() const { return display; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    VCameraViewPropertiesData& data;
    QComboBox* cameras;
    QCheckBox* display;
};
