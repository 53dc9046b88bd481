// The About box and the splash window's shared contents: logo, title and system figures.
#pragma once

#include "framework/qt/Dialog.h"

class QVBoxLayout;

/// Adds the logo, the title line and the memory, co-processor and disk lines.
void AddProductInformation(QVBoxLayout* layout);

/// Dialog 100: the product information with OK and "Help...".
class VAboutDialog : public VDialog {
    Q_OBJECT
public:
    VAboutDialog(VShell& shell, QWidget* parent);
};
