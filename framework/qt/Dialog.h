// The base of the application's modal dialogs: data exchange on open and OK, and help.
#pragma once

#include <QDialog>
#include <string>

class QBoxLayout;
class QPushButton;
class VDataExchange;
class VShell;

/// A dialog whose controls exchange their values with data through
/// DoDataExchange: loaded when the dialog opens, checked and taken on OK (the
/// dialog stays open when a control is refused). "Help..." and F1 show the
/// dialog's help topic.
class VDialog : public QDialog {
    Q_OBJECT
public:
    VDialog(VShell& shell, QWidget* parent, std::string helpTopic = {});

    /// Loads the controls (false) or checks and takes their values (true); false
    /// when a control was refused.
    bool UpdateData(bool saveAndValidate);
    const std::string& HelpTopic() const { return helpTopic; }

    /// Adds a row of OK, Cancel and, when the dialog has a help topic, "Help..." buttons.
    void AddStandardButtons(QBoxLayout* layout, bool withCancel = true);

    void accept() override;

protected:
    /// Exchanges every control with its value, in the order the messages should come.
    virtual void DoDataExchange(VDataExchange&) {}
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void ShowHelp();

    VShell& shell;

private:
    std::string helpTopic;
    bool initialised = false;
};
