// The "Custom Arrangement" dialog that names a window snapshot.
#pragma once

#include "framework/qt/Dialog.h"

// Holds the name given at construction and returns it through Name(); the edit field and that
// stored name meet only in the data exchange.
class QLineEdit;

class VCustomArrangementDialog : public VDialog {
    Q_OBJECT
public:
    VCustomArrangementDialog(VShell& shell, QWidget* parent, const std::string& name);
    const std::string& Name() const { return name; }
    QLineEdit* NameEdit() const { return nameEdit; }

protected:
    void DoDataExchange(VDataExchange& dx) override;

private:
    QLineEdit* nameEdit;
    std::string name;
};
