// Dialog units: the font-relative measure that dialog templates and form views are laid out in.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QFont;
class QWidget;

/// Converts dialog units to pixels for a font: a horizontal unit is a quarter of the font's
/// average character width, a vertical unit an eighth of its height, as templates define.
class VDialogUnits {
public:
    explicit VDialogUnits(const QFont& font);
    /// The units of the widget's font.
    static VDialogUnits Of(const QWidget* widget);

    int X(int units) const;
    int Y(int units) const;
    QPoint Point(int x, int y) const { return {X(x), Y(y)}; }
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }
    QRect Rect(int x, int y, int width, int height) const {
        return {Point(x, y), Size(width, height)};
    }

    int BaseWidth() const { return baseWidth; }
    int BaseHeight() const { return baseHeight; }

private:
    int baseWidth;
    int baseHeight;
};
