// The snapshot's name: one edit of any length with OK, Cancel and Help.
#include "app/CustomArrangementDialog.h"

#include "framework/qt/DataExchange.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds a dialog around a single edit field and keeps its text in a member. The constructor only
// stores the starting name; DoDataExchange ties that member to the field.
VCustomArrangementDialog::VCustomArrangementDialog(VShell& shell, QWidget* parent,
                                                   const std::string& name)
    : VDialog(shell, parent, "arrange.html#snapshot"), name(name) {
    setWindowTitle("Custom Arrangement");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Enter &Name");
    nameEdit = new QLineEdit;
    nameEdit->setMinimumWidth(240);
    // Lets the label's Alt+N shortcut move the focus to the field.
    label->setBuddy(nameEdit);
    layout->addWidget(label);
    layout->addWidget(nameEdit);
    AddStandardButtons(layout);
}

void VCustomArrangementDialog::DoDataExchange(VDataExchange& dx) {
    dx.Text(nameEdit, name);
}
