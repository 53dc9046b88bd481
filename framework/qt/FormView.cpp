// Form views: placement in dialog units, the grey face, data exchange and the modified mark.
#include "framework/qt/FormView.h"

#include "framework/Document.h"
#include "framework/Surface.h"
#include "framework/qt/DataExchange.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>

// Lays out a form of child controls in dialog units and connects it to a document. AddEdit,
// AddCheckBox and Place store a control's id as its object name, which Control later searches for.
// OnInitialUpdate copies the document into the view and loads the controls from those copies. User
// edits only mark the document modified; their values reach the view's copies when
// UpdateData(true) runs.
VFormView::VFormView(VDocument& document, VShell& shell, QRect frameRect, QSize formSize,
                     QWidget* parent)
    : QWidget(parent), shell(shell), units(VDialogUnits::Of(this)), document(document),
      frameRect(frameRect), formSize(formSize) {
    // Labels and check boxes take the face colour; edits keep their own white.
    QPalette grey = palette();
    const QColor face(kLightGray.r, kLightGray.g, kLightGray.b);
    grey.setColor(QPalette::Window, face);
    grey.setColor(QPalette::Button, face);
    grey.setColor(QPalette::WindowText, Qt::black);
    setPalette(grey);
    // paintEvent fills the whole face itself.
    setAutoFillBackground(false);
    setMinimumSize(units.Size(formSize.width(), formSize.height()));
}

QSize VFormView::sizeHint() const {
    return units.Size(formSize.width(), formSize.height());
}

void VFormView::OnInitialUpdate() {
    // The frame can be several parents up, so the nearest MDI subwindow is searched for; without
    // one, placement is skipped and the controls are still filled.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            // A maximised frame (the other windows are maximised) stays so.
            if (!frame->isMaximized())
                frame->setGeometry(units.Rect(frameRect.x(), frameRect.y(), frameRect.width(),
                                              frameRect.height()));
            break;
        }
    }
    // Must precede the loading, which reads the view's copies and not the document.
    CopyFromDocument();
    UpdateData(false);
}

bool VFormView::UpdateData(bool saveAndValidate) {
    VDataExchange dx(shell, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

QWidget* VFormView::Control(int id) const {
    // Only direct children match, which is why Place makes the view the control's parent.
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QLineEdit* VFormView::EditControl(int id) const {
    // Null for an unknown id and also for a control that is not a line edit.
    return qobject_cast<QLineEdit*>(Control(id));
}

QAbstractButton* VFormView::ButtonControl(int id) const {
    return qobject_cast<QAbstractButton*>(Control(id));
}

void VFormView::OnChange() {
    if (!document.IsModified()) document.SetModifiedFlag();
}

QLabel* VFormView::AddLabel(const char* text, int x, int y, int w, int h) {
    auto* label = new QLabel(text, this);
    // With base units of 6 by 13 pixels, a label of 40 by 8 units becomes 60 by 13 pixels.
    label->setGeometry(units.Rect(x, y, w, h));
    return label;
}

void VFormView::Place(QWidget* control, int id, int x, int y, int w, int h) {
    control->setParent(this);
    control->setObjectName(QString::number(id));
    control->setGeometry(units.Rect(x, y, w, h));
}

QLineEdit* VFormView::AddEdit(int id, int x, int y, int w, int h) {
    auto* edit = new QLineEdit(this);
    Place(edit, id, x, y, w, h);
    // Only the user's typing counts as a change, not the view filling its controls.
    connect(edit, &QLineEdit::textEdited, this, [this] { OnChange(); });
    return edit;
}

QAbstractButton* VFormView::AddCheckBox(int id, const char* text, int x, int y, int w, int h) {
    auto* box = new QCheckBox(text, this);
    Place(box, id, x, y, w, h);
    // clicked is not emitted by setChecked, so loading the form leaves the document unmodified.
    connect(box, &QCheckBox::clicked, this, [this] { OnChange(); });
    return box;
}

void VFormView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kLightGray.r, kLightGray.g, kLightGray.b));
}
