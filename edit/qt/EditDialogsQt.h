// The Qt dialogs of the editing commands: the primitive chooser, the definitions, extrude,
// lathe and the property dialogs.
#pragma once

#include "edit/EditDialogs.h"
#include "framework/qt/Dialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VColorButton;

/// "Primitive" (dialog 157): six picture buttons; the kind of the one pressed.
class VPrimitiveChooserDialog : public VDialog {
    Q_OBJECT
public:
    VPrimitiveChooserDialog(VShell& shell, QWidget* parent);
    VPrimitiveKind Kind() const { return kind; }
    /// The buttons in kind order (Sphere first).
    const std::vector<QPushButton*>& Buttons() const { return buttons; }

private:
    std::vector<QPushButton*> buttons;
    VPrimitiveKind kind = VPrimitiveKind::None;
};

/// A dialog of labelled number fields, check boxes and X/Y/Z rows with their ranges, and an
/// optional check of the whole after the fields were taken (the mesh size).
class VFieldDialog : public VDialog {
    Q_OBJECT
public:
    VFieldDialog(VShell& shell, QWidget* parent, int dialogId, const std::string& title,
                 const std::string& helpTopic, const char* acceptText = "OK");

    // Each control is named after its resource id (its objectName), as is the dialog.
    void AddNumber(int id, const char* label, double& value, double min, double max);
    void AddInteger(int id, const char* label, int& value, int min, int max);
    void AddCheck(int id, const char* label, bool& value);
    void AddText(int id, const char* label, std::string& value);
    /// A group of X, Y and Z fields (ids firstId, firstId + 1, firstId + 2), any number.
    void AddVector(int firstId, const char* label, CVector& value);
    /// Ends the layout with the buttons.
    void Finish();
    /// A check after every field was taken: a message keeps the dialog open.
    void SetCheck(std::function<std::optional<std::string>()> check) { wholeCheck = check; }

    /// The edits and check boxes in the order they were added.
    const std::vector<QLineEdit*>& Edits() const { return edits; }
    const std::vector<QCheckBox*>& Checks() const { return checks; }

    void accept() override;

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    struct Field {
        enum Kind { Number, Integer, Check, Text } kind;
        QWidget* control;
        double* number;
        int* integer;
        bool* flag;
        std::string* text;
        double min, max;
    };
    class QFormLayout* form;
    class QVBoxLayout* layout;
    std::vector<Field> fields;
    std::vector<QLineEdit*> edits;
    std::vector<QCheckBox*> checks;
    std::string acceptText;
    std::function<std::optional<std::string>()> wholeCheck;
};

/// "Form Properties" (dialog 118).
class VFormPropertiesDialog : public VDialog {
    Q_OBJECT
public:
    VFormPropertiesDialog(VShell& shell, QWidget* parent, VFormPropertiesData& data);
    QLineEdit* NameEdit() const { return name; }
    QCheckBox* CloneBox() const { return isClone; }
    QComboBox* MasterList() const { return masters; }
    QCheckBox* QuickDrawBox() const { return quickDraw; }
    QLineEdit* FileNameEdit() const { return fileName; }
    QPushButton* BrowseButton() const { return browse; }
    QLineEdit* ExternalNameEdit() const { return externalName; }
    QPlainTextEdit* DescriptionEdit() const { return description; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    void EnableControls();
    VFormPropertiesData& data;
    QLineEdit* name;
    QCheckBox* isClone;
    QComboBox* masters;
    QCheckBox* quickDraw;
    QLineEdit* fileName;
    QPushButton* browse;
    QLineEdit* externalName;
    QPlainTextEdit* description;
};

/// "Light Properties" (dialog 120): the name and the colour button.
class VLightPropertiesDialog : public VDialog {
    Q_OBJECT
public:
    VLightPropertiesDialog(VShell& shell, QWidget* parent, VLightPropertiesData& data);
    QLineEdit* NameEdit() const { return name; }
    VColorButton* ColorButton() const { return color; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    VLightPropertiesData& data;
    QLineEdit* name;
    VColorButton* color;
};

/// "Layer Properties" (dialog 129).
class VLayerPropertiesDialog : public VDialog {
    Q_OBJECT
public:
    VLayerPropertiesDialog(VShell& shell, QWidget* parent, VLayerPropertiesData& data);
    QLineEdit* NameEdit() const { return name; }
    QLineEdit* MaterialEdit() const { return material; }
    QPushButton* BrowseButton() const { return browse; }
    QPushButton* EditButton() const { return edit; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    VLayerPropertiesData& data;
    QLineEdit* name;
    QLineEdit* material;
    QPushButton* browse;
    QPushButton* edit;
};

/// "Workspace Properties" (dialog 132).
class VWorkspacePropertiesDialog : public VDialog {
    Q_OBJECT
public:
    VWorkspacePropertiesDialog(VShell& shell, QWidget* parent, VWorkspacePropertiesData& data);
    QLineEdit* NameEdit() const { return name; }
    QLineEdit* RenderEdit() const { return render; }
    QLineEdit* EnvironmentEdit() const { return environment; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    VWorkspacePropertiesData& data;
    QLineEdit* name;
    QPlainTextEdit* description;
    QLineEdit* render;
    QLineEdit* environment;
};

/// The editing commands' dialogs, run modally over a parent window.
class VQtEditDialogs : public VEditDialogs {
public:
    VQtEditDialogs(VShell& shell, QWidget* parent) : shell(shell), parent(parent) {}
    VPrimitiveKind ChoosePrimitive() override;
    bool Run(VSphereDefinition& data) override;
    bool Run(VCylinderDefinition& data) override;
    bool Run(VConeDefinition& data) override;
    bool Run(VDiskDefinition& data) override;
    bool Run(VPlaneDefinition& data) override;
    bool Run(VBoxDefinition& data) override;
    bool Run(VExtrudeData& data) override;
    bool Run(VLatheData& data) override;
    bool Run(VFormPropertiesData& data) override;
    bool Run(VCameraPropertiesData& data) override;
    bool Run(VLightPropertiesData& data) override;
    bool Run(VLayerPropertiesData& data) override;
    bool Run(VWorkspacePropertiesData& data) override;

    /// Called with each dialog before it runs (tests drive it there).
    std::function<void(QDialog&)> beforeRun;

private:
    bool Exec(QDialog& dialog);
    VShell& shell;
    QWidget* parent;
};

/// The field dialogs of the definitions, extrude and lathe, built but not run.
void BuildDialog(VFieldDialog& dialog, VSphereDefinition& d);
void BuildDialog(VFieldDialog& dialog, VCylinderDefinition& d);
void BuildDialog(VFieldDialog& dialog, VConeDefinition& d);
void BuildDialog(VFieldDialog& dialog, VDiskDefinition& d);
void BuildDialog(VFieldDialog& dialog, VPlaneDefinition& d);
void BuildDialog(VFieldDialog& dialog, VBoxDefinition& d);
void BuildDialog(VFieldDialog& dialog, VExtrudeData& d);
void BuildDialog(VFieldDialog& dialog, VLatheData& d);
void BuildDialog(VFieldDialog& dialog, VCameraPropertiesData& d);
