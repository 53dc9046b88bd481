// CColorMapDialog: edits a colour map's 21 segments; VColorMapButton shows a map as a ramp.
#pragma once

#include "framework/qt/Dialog.h"
#include "material/ColorMapEditor.h"

#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <array>

class QRadioButton;
class VColorButton;

/// The owner-drawn bar of the Color Map dialog: the segments, the selection frame and the
/// ramp below them. A click in the cells' part selects a segment.
class VColorMapBar : public QWidget {
    Q_OBJECT
public:
    VColorMapBar(VColorMapEditor& editor, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {336, 60}; }
    /// The bar as painted now, for tests.
    QImage Render() const;

signals:
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    VColorMapEditor& editor;
};

/// The modal Color Map dialog on a copy of a map: OK hands the edited map back (Map()),
/// Cancel discards it.
class CColorMapDialog : public VDialog {
    Q_OBJECT
public:
    CColorMapDialog(const ColorMap& map, VShell& shell, QWidget* parent = nullptr);

    const ColorMap& Map() const { return editor.Map(); }
    VColorMapEditor& Editor() { return editor; }
    VColorMapBar* Bar() const { return bar; }
    VColorButton* ModifyColorButton() const { return modifyColor; }
    /// The kind radio buttons: Solid, Linear, Empty.
    QRadioButton* KindButton(int kind) const { return kinds[size_t(kind)]; }

    /// "Modify Color": the Select Color dialog on the current colour.
    void ModifyColor();
    /// A kind radio button was clicked.
    void ChooseKind(int kind);

private:
    void ShowSelection();

    VColorMapEditor editor;
    VColorMapBar* bar = nullptr;
    VColorButton* modifyColor = nullptr;
    std::array<QRadioButton*, 3> kinds{};
};

/// The "Color Map" button of the texture dialogs: a button face with the ramp of its own copy
/// of the map. A click opens the Color Map dialog; on OK the button takes the edited map.
class VColorMapButton : public QPushButton {
    Q_OBJECT
public:
    VColorMapButton(VShell& shell, QWidget* parent = nullptr);

    const ColorMap& Map() const { return map; }
    /// Replaces the map; the ramp is built again on the next paint.
    void SetMap(const ColorMap& newMap);
    /// What a click does: the Color Map dialog on the map; true on OK.
    bool EditMap();
    /// The button as painted now (face, ramp, focus), for tests.
    QImage Render() const;
    QSize sizeHint() const override { return {120, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VShell& shell;
    ColorMap map;
    mutable QImage ramp; // built on first drawing, again after the map was replaced
};
