// The texture properties dialogs and the Qt implementation of the material window's dialogs.
#pragma once

#include "framework/qt/Dialog.h"
#include "material/TextureDialogs.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class VAppDirectory;
class VColorButton;
class VColorMapButton;
class ColorMap;
class CVector;

/// A texture properties dialog: rows of labelled controls bound to the fields of the copy of a
/// texture it edits. The values go into the controls when the dialog opens and are checked and
/// taken on OK, in the order the rows were added (the first refused one keeps the dialog open,
/// its message shown and the focus on it).
class VTexturePropertiesDialog : public VDialog {
    Q_OBJECT
public:
    VTexturePropertiesDialog(const char* caption, VShell& shell, QWidget* parent);

    /// The control added under a label (its object name is the label).
    QWidget* Control(const QString& label) const;
    QLineEdit* Edit(const QString& label) const;
    QAbstractButton* Button(const QString& label) const;

    /// A number edit; with min < max the value must lie in min..max.
    QLineEdit* AddNumber(const char* label, double& value, double min = 0, double max = 0);
    /// A whole-number edit checked against min..max.
    QLineEdit* AddInteger(const char* label, uint16_t& value, int min, int max);
    QAbstractButton* AddCheck(const char* label, uint8_t& value);
    /// Radio buttons for the values 0, 1, ... in the order of the labels, in a group box.
    void AddRadios(const char* title, const std::vector<const char*>& labels, int16_t& value);
    /// The three mapping radio buttons "Sphere", "Cylinder" and "Plane".
    void AddMapping(int16_t& value) {
        AddRadios("Mapping", {"Sphere", "Cylinder", "Plane"}, value);
    }
    /// A colour button (named `text`) beside its label, opening the Select Color dialog.
    VColorButton* AddColor(const char* label, const char* text, CVector& value);
    /// The "Color Map" button.
    VColorMapButton* AddColorMap(ColorMap& value);
    /// Starts a group box; the rows after it go into the box until EndGroup.
    void BeginGroup(const char* title);
    void EndGroup();
    /// Finishes the layout with OK, Cancel and Help.
    void Finish();
    /// Adds a control of the caller's own under a label (none for nullptr).
    void AddRow(const char* label, QWidget* control);

protected:
    void DoDataExchange(VDataExchange& dx) override;
    QGridLayout* Rows();

    std::vector<std::function<void(VDataExchange&)>> exchanges;
    QGridLayout* grid = nullptr;
    QGridLayout* groupGrid = nullptr;
    class QVBoxLayout* layout = nullptr;
};

/// The Add Texture chooser (dialog 177): a sorted list of the kinds the chooser offers.
class CAddTextureDialog : public VDialog {
    Q_OBJECT
public:
    CAddTextureDialog(VShell& shell, QWidget* parent = nullptr);
    QListWidget* List() const { return list; }
    /// The kind number of the selected entry, 0 when none is selected.
    int ChosenKind() const;

private:
    QListWidget* list = nullptr;
};

/// Runs the material window's dialogs as modal Qt dialogs over a parent widget.
class VQtTextureDialogs : public VTextureDialogs {
public:
    VQtTextureDialogs(VShell& shell, const VAppDirectory& app, QWidget* parent)
        : shell(shell), app(app), parent(parent) {}

    bool ChooseTextureKind(int& kind) override;
    bool Edit(VBitmapTexture& values) override;
    bool Edit(VCheckTexture& values) override;
    bool Edit(VCloudsTexture& values) override;
    bool Edit(VColorRangeTexture& values) override;
    bool Edit(VGraniteTexture& values) override;
    bool Edit(VMarbleTexture& values) override;
    bool Edit(VRadialWaveTexture& values) override;
    bool Edit(VRollingBumpsTexture& values) override;
    bool Edit(VRoughnessTexture& values) override;
    bool Edit(VWoodRangeTexture& values) override;
    bool Edit(VWoodTexture& values) override;

private:
    bool Run(VTexturePropertiesDialog& dialog);
    /// Marble, clouds and wood - range: Turbulence and the colour map.
    bool EditTurbulenceMap(const char* caption, double& turbulence, ColorMap& map);

    VShell& shell;
    const VAppDirectory& app;
    QWidget* parent;
};
