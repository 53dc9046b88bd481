// The read-only contents dialog: a caption and a list of label-tab-number lines.
#include "framework/qt/ContentsDialog.h"

#include "framework/qt/DialogUnits.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shows label and value pairs as two columns inside a one-column list. The dialog's constructor
// joins each pair with a tab into one item text, and the delegate splits that text again both to
// paint and to measure it. The value starts at a fixed pixel offset, converted once from this
// constant with the dialog's font, so values line up whatever the length of their labels.
constexpr int kTabStopUnits = 45;

/// Paints a line's label, and its value from the tab stop on.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(int tabStop, QObject* parent) : QStyledItemDelegate(parent), tabStop(tabStop) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // The style then draws only the background and selection; with the text left in, it would
        // also paint the whole line beneath the two parts drawn below.
        plain.text.clear();
        QStyle* style = plain.widget ? plain.widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        const int tab = int(text.indexOf('\t'));
        const QRect area = option.rect.adjusted(2, 0, -2, 0);
        painter->save();
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Without a tab the index is -1, for which left() returns the whole text, so the line is
        // painted as a label alone.
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text.left(tab));
        if (tab >= 0)
            painter->drawText(area.adjusted(tabStop, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              text.mid(tab + 1));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data().toString();
        const int tab = int(text.indexOf('\t'));
        const int value = option.fontMetrics.horizontalAdvance(text.mid(tab + 1));
        // The 8 leaves some room after the value: a tab stop at 80 pixels and a value 30 wide ask
        // for at least 118. The base width still wins when it is larger.
        size.setWidth(std::max(size.width(), tabStop + value + 8));
        return size;
    }

private:
    int tabStop;
};

} // namespace

VContentsDialog::VContentsDialog(const std::string& title, const std::vector<VContentsLine>& lines,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName("180");
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    list = new QListWidget;
    list->setObjectName("166");
    // The list is the delegate's parent because setItemDelegate does not take ownership.
    list->setItemDelegate(new TabStopDelegate(VDialogUnits::Of(this).X(kTabStopUnits), list));
    for (const VContentsLine& line : lines)
        list->addItem(QString::fromStdString(line.label + "\t" + line.value));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumWidth(VDialogUnits::Of(this).X(120));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
