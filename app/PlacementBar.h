// The placement bar: X, Y and Z of the current edit mode, Relative, and the Objects list.
#pragma once

#include "framework/PlacementSource.h"

#include <QWidget>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;

/// The dockable bar at the left of the main frame.
class VPlacementBar : public QWidget {
    Q_OBJECT
public:
    explicit VPlacementBar(QWidget* parent = nullptr);

    /// Fills the Objects list (sorted by name), selecting the selected roots.
    void SetEntries(const std::vector<VPlacementSource::Entry>& entries);
    /// The list is usable only at the root editing level.
    void SetListEnabled(bool enabled);
    /// Shows the relative vector while "Relative" is checked, the absolute one otherwise.
    void ShowValues(const VPlacementVector& absolute, const VPlacementVector& relative);
    bool IsRelative() const;

    /// Every entry's root with whether the entry is selected.
    std::vector<std::pair<const void*, bool>> Selection() const;

    QLineEdit* Field(int axis) const { return fields[axis]; }
    QCheckBox* RelativeBox() const { return relativeBox; }
    QListWidget* ObjectsList() const { return objects; }

signals:
    void SelectionChanged();
    void RelativeToggled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Redisplay();

    QLineEdit* fields[3];
    QCheckBox* relativeBox;
    QListWidget* objects;
    VPlacementVector absolute, relative;
};
