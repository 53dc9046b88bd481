// The About box.
#include "app/AboutDialog.h"

#include "app/Artwork.h"
#include "framework/SystemInfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Builds the logo, the enlarged bold title and a grid of system figures into a layout the caller
// supplies. The dialog calls this function first and then appends its buttons, so they end up
// below the figures. The labels are made without a parent and get one once their layout belongs to
// a widget.
void AddProductInformation(QVBoxLayout* layout) {
    auto* top = new QHBoxLayout;
    auto* logo = new QLabel;
    logo->setPixmap(LogoPicture(96, 96));
    top->addWidget(logo);
    auto* title = new QLabel(QString::fromStdString(ProductTitleLine()));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    top->addWidget(title, 1);
    layout->addLayout(top);

    // Queried once, so the figures stay as they were when the box was built.
    const VSystemInfo info = VSystemInfo::Query();
    auto* figures = new QGridLayout;
    const std::pair<const char*, std::string> lines[] = {
        {"Available Memory:", info.MemoryText()},
        {"Math Co-processor:", info.CoprocessorText()},
        {"Disk Space:", info.DiskText()},
    };
    int row = 0;
    for (const auto& [label, value] : lines) {
        figures->addWidget(new QLabel(label), row, 0);
        auto* valueLabel = new QLabel(QString::fromStdString(value));
        // The caption doubles as the object name, so findChild can pick out one value.
        valueLabel->setObjectName(label);
        figures->addWidget(valueLabel, row++, 1);
    }
    layout->addLayout(figures);
}

VAboutDialog::VAboutDialog(VShell& shell, QWidget* parent) : VDialog(shell, parent, "about.html") {
    setWindowTitle("About Veltrax 3D");
    auto* layout = new QVBoxLayout(this);
    AddProductInformation(layout);
    AddStandardButtons(layout, false);
}
