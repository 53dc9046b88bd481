// The placement bar's controls and its black right edge.
#include "app/PlacementBar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>

// Shows three read-only coordinates and a list of objects, and reports what the user changes.
// ShowValues stores the absolute and the relative vector together, so a click on the check box can
// redisplay the other one without asking the owner. Each list item carries its entry's key as an
// integer, which Selection turns back into a pointer. SetEntries refills the list silently, so
// SelectionChanged is not raised by a refill.
VPlacementBar::VPlacementBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    const char* labels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(labels[i]), i, 0);
        fields[i] = new QLineEdit;
        fields[i]->setReadOnly(true);
        fields[i]->setObjectName(QString("Field%1").arg(120 + i));
        layout->addWidget(fields[i], i, 1);
    }
    relativeBox = new QCheckBox("Relative");
    layout->addWidget(relativeBox, 3, 0, 1, 2);
    layout->addWidget(new QLabel("Objects"), 4, 0, 1, 2);
    objects = new QListWidget;
    objects->setSortingEnabled(true);
    objects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(objects, 5, 0, 1, 2);
    layout->setRowStretch(5, 1);
    // clicked fires for the user's clicks, not for setChecked. The fields are switched before the
    // signal goes out, so listeners already find the new values.
    connect(relativeBox, &QCheckBox::clicked, this, [this] {
        Redisplay();
        emit RelativeToggled();
    });
    connect(objects, &QListWidget::itemSelectionChanged, this, &VPlacementBar::SelectionChanged);
    // Redisplay reads the check box and writes the fields, so this has to follow their creation.
    ShowValues({}, {});
}

void VPlacementBar::SetEntries(const std::vector<VPlacementSource::Entry>& entries) {
    // Without the blocker, clear and setSelected would announce selections while the list is half
    // filled.
    const QSignalBlocker blocker(objects);
    objects->clear();
    for (const VPlacementSource::Entry& entry : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name));
        // Sorting can move an item to another row, so the key travels with the item instead of
        // being looked up by row.
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.key)));
        objects->addItem(item);
        // An item can be selected only once it belongs to a list, hence after addItem.
        item->setSelected(entry.selected);
    }
}

void VPlacementBar::SetListEnabled(bool enabled) {
    objects->setEnabled(enabled);
}

bool VPlacementBar::IsRelative() const {
    return relativeBox->isChecked();
}

void VPlacementBar::ShowValues(const VPlacementVector& abs, const VPlacementVector& rel) {
    absolute = abs;
    relative = rel;
    Redisplay();
}

void VPlacementBar::Redisplay() {
    const VPlacementVector& v = IsRelative() ? relative : absolute;
    const double values[3] = {v.x, v.y, v.z};
    // "%f" prints six decimals, so 1.5 appears as 1.500000.
    for (int i = 0; i < 3; ++i)
        fields[i]->setText(QString::asprintf("%f", values[i]));
}

// Returns a pair for unselected rows too, in the sorted order shown, so the caller can also
// deselect.
std::vector<std::pair<const void*, bool>> VPlacementBar::Selection() const {
    std::vector<std::pair<const void*, bool>> selection;
    for (int i = 0; i < objects->count(); ++i) {
        const QListWidgetItem* item = objects->item(i);
        selection.emplace_back(
            reinterpret_cast<const void*>(item->data(Qt::UserRole).value<quintptr>()),
            item->isSelected());
    }
    return selection;
}

void VPlacementBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}
