// The Select Color dialog's controls, their scroll messages and the checks when an edit is left.
#include "material/qt/SelectColorDialog.h"

#include "material/qt/ColorButton.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// Lets the user mix a colour with a scroll bar and an edit per channel, all driven by one
// selection object that holds the values and decides what is accepted. A bar action goes through
// OnBarAction to Scroll, which changes the selection and then refreshes edits, bars and sample
// from it. Typed text goes the other way: eventFilter or accept leads to TakeEdits, which hands
// the texts to the selection and shows the result. The checking flag keeps a running check from
// queuing another. EditButtonColor wraps this for a colour button and writes back only after OK.
CSelectColorDialog::CSelectColorDialog(const CVector& colour, VShell& shell, QWidget* parent)
    : VDialog(shell, parent, "color.html"), selection(colour) {
    setWindowTitle("Select Color");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int c = 0; c < VColorSelection::kChannels; ++c) {
        auto* label = new QLabel(VColorSelection::kLabels[size_t(c)]);
        auto* bar = new QScrollBar(Qt::Horizontal);
        bar->setObjectName(QString::number(VColorSelection::kScrollBarIds[size_t(c)]));
        bar->setRange(0, VColorSelection::kMaximum);
        bar->setSingleStep(1);
        bar->setPageStep(16);
        bar->setMinimumWidth(160);
        bar->setFocusPolicy(Qt::StrongFocus);
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::number(VColorSelection::kEditIds[size_t(c)]));
        edit->setFixedWidth(48);
        // With the dialog as event filter, eventFilter sees the edit lose the focus without a
        // QLineEdit subclass.
        edit->installEventFilter(this);
        label->setBuddy(edit);
        grid->addWidget(label, c, 0);
        grid->addWidget(bar, c, 1);
        grid->addWidget(edit, c, 2);
        bars[size_t(c)] = bar;
        edits[size_t(c)] = edit;
        // actionTriggered comes before the bar's value changes, while sliderPosition already holds
        // the proposed place, so OnBarAction can still replace that position.
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, c](int action) { OnBarAction(c, action); });
    }
    sample = new VColorButton("The Color");
    sample->setObjectName("174");
    sample->setEnabled(false);
    sample->setMinimumSize(64, 48);
    grid->addWidget(sample, 0, 3, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    AddStandardButtons(layout);
    // The search has to follow AddStandardButtons, as the buttons do not exist before it. Without
    // a match cancelButton stays null, which eventFilter allows for.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == "Cancel") cancelButton = button;

    // Opening: the edits show the values, the sample takes them, then the bars move.
    for (int c = 0; c < VColorSelection::kChannels; ++c)
        edits[size_t(c)]->setText(QString::fromStdString(selection.EditText(c)));
    ShowSample();
    ShowBars();
}

void CSelectColorDialog::ShowBars() {
    for (int c = 0; c < VColorSelection::kChannels; ++c) {
        // The blocker lives for one pass of the loop and keeps the bar from signalling a move that
        // the code itself makes.
        QSignalBlocker block(bars[size_t(c)]);
        bars[size_t(c)]->setValue(selection.BarPosition(c));
    }
}

void CSelectColorDialog::ShowSample() {
    sample->SetColor(selection.SampleColor());
}

void CSelectColorDialog::OnBarAction(int channel, int action) {
    QScrollBar* bar = bars[size_t(channel)];
    VScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = VScrollCode::LineLeft;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = VScrollCode::LineRight;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = VScrollCode::PageLeft;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = VScrollCode::PageRight;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = VScrollCode::Left;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = VScrollCode::Right;
        break;
    case QAbstractSlider::SliderMove:
        code = VScrollCode::ThumbTrack;
        break;
    // An action with no scroll code, such as SliderNoAction, leaves here, so code is never read
    // unset.
    default:
        return;
    }
    Scroll(channel, code, bar->sliderPosition());
    // The bar would apply its own step; the position the rules give wins.
    bar->setSliderPosition(selection.BarPosition(channel));
}

// When the selection returns false the controls stay as they are. Otherwise all three channels are
// refreshed, not just the scrolled one, so the controls and the selection agree.
void CSelectColorDialog::Scroll(int channel, VScrollCode code, int thumb) {
    if (!selection.Scroll(channel, code, thumb)) return;
    for (int c = 0; c < VColorSelection::kChannels; ++c)
        edits[size_t(c)]->setText(QString::fromStdString(selection.EditText(c)));
    ShowBars();
    ShowSample();
}

// All three texts are handed over before the check, which returns the refused channel (1 for
// green) or a negative number when none is refused. Bars and sample are refreshed even after a
// refusal, and the refused text is selected so that typing replaces it.
bool CSelectColorDialog::TakeEdits() {
    checking = true;
    for (int c = 0; c < VColorSelection::kChannels; ++c)
        selection.SetEditText(c, edits[size_t(c)]->text().toStdString());
    const int refused = selection.TakeEdits(shell);
    ShowBars();
    ShowSample();
    if (refused >= 0) {
        QLineEdit* edit = edits[size_t(refused)];
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    checking = false;
    return refused < 0;
}

bool CSelectColorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Only the user leaving an edit (tab, click) checks it: focus that moves to a
        // message box, or back to a refused edit, must not ask again.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        if (byUser && !checking) {
            // The zero timer lets the focus change finish first: during FocusOut the Cancel button
            // does not have the focus yet, so hasFocus could not tell. With this as context the
            // call is dropped if the dialog is destroyed before it runs.
            QTimer::singleShot(0, this, [this] {
                // Leaving for Cancel is leaving the dialog: nothing to check.
                if (!isVisible() || (cancelButton && cancelButton->hasFocus())) return;
                TakeEdits();
            });
        }
    }
    // The event is passed on, not swallowed, so the edit still does its own focus-out work.
    return VDialog::eventFilter(watched, event);
}

// OK checks the edits itself, since pressing Enter in an edit need not move the focus. A refusal
// returns early and the dialog stays open.
void CSelectColorDialog::accept() {
    if (!TakeEdits()) return;
    QDialog::accept();
}

bool CSelectColorDialog::EditButtonColor(VColorButton& button, VShell& shell, QWidget* parent) {
    CSelectColorDialog dialog(button.GetColor(), shell, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    button.SetColor(dialog.GetColor());
    return true;
}
