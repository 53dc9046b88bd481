// Dialog data exchange at open and OK; the Help button.
#include "framework/qt/Dialog.h"

#include "framework/qt/DataExchange.h"
#include "framework/qt/HelpViewer.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

// Runs the data exchange for the dialogs derived from it and offers their help topic. The first
// show loads the controls through DoDataExchange, and OK runs the same function in the saving
// direction, closing the dialog only if nothing was refused. Each pass gets a new VDataExchange,
// so a refusal does not carry over to the next OK.
VDialog::VDialog(VShell& shell, QWidget* parent, std::string helpTopic)
    : QDialog(parent), shell(shell), helpTopic(std::move(helpTopic)) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool VDialog::UpdateData(bool saveAndValidate) {
    VDataExchange dx(shell, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void VDialog::AddStandardButtons(QBoxLayout* layout, bool withCancel) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The buttons carry their resource ids: OK 1, Cancel 2, Help 57669.
    auto* ok = new QPushButton("OK");
    ok->setObjectName("1");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &VDialog::accept);
    row->addWidget(ok);
    if (withCancel) {
        auto* cancel = new QPushButton("Cancel");
        cancel->setObjectName("2");
        connect(cancel, &QPushButton::clicked, this, &VDialog::reject);
        row->addWidget(cancel);
    }
    if (!helpTopic.empty()) {
        auto* help = new QPushButton("Help...");
        help->setObjectName("57669");
        // Otherwise this button would become the default while focused, and Enter would open the
        // help instead of confirming.
        help->setAutoDefault(false);
        connect(help, &QPushButton::clicked, this, &VDialog::ShowHelp);
        row->addWidget(help);
    }
    layout->addLayout(row);
}

void VDialog::showEvent(QShowEvent* event) {
    // Loading waits for the first show because a virtual call from the base constructor would not
    // reach the derived DoDataExchange. Showing a hidden dialog again must not reload, which would
    // discard the user's input.
    if (!initialised) {
        initialised = true;
        UpdateData(false);
    }
    QDialog::showEvent(event);
}

void VDialog::accept() {
    if (!UpdateData(true)) return;
    QDialog::accept();
}

void VDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && !helpTopic.empty()) {
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VDialog::ShowHelp() {
    ShowHelpTopic(this, helpTopic);
}
