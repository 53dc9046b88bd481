// Dialog base units from a font's metrics.
#include "framework/qt/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

VDialogUnits::VDialogUnits(const QFont& font) {
    // The average width of the 52 letters, rounded, as the window system measures it.
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseWidth = std::max(1, (letters / 26 + 1) / 2);
    baseHeight = std::max(1, metrics.height());
}

VDialogUnits VDialogUnits::Of(const QWidget* widget) {
    return VDialogUnits(widget->font());
}

int VDialogUnits::X(int units) const {
    return (units * baseWidth + 2) / 4;
}

int VDialogUnits::Y(int units) const {
    return (units * baseHeight + 4) / 8;
}
