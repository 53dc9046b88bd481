// The progress dialog's fields, its clock, its busy flag and the events it lets through.
#include "render/qt/RenderProgressDlg.h"

#include "framework/qt/DialogUnits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int kPumpMilliseconds = 15;
using Texts = VRenderProgressTexts;
} // namespace

CRenderProgressDlg::CRenderProgressDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      texts(Texts::Clock::now()) {
    setWindowTitle("Rendering...");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const VDialogUnits units = VDialogUnits::Of(this);
    // The dialog template: 160 x 177 units at (250, 32) on the screen, one row taller for
    // the remaining time.
    constexpr int kHeight = 177 + 13;
    setFixedSize(units.Size(160, kHeight));
    QPoint origin = QGuiApplication::primaryScreen()
                        ? QGuiApplication::primaryScreen()->availableGeometry().topLeft()
                        : QPoint();
    move(origin + units.Point(250, 32));

    int row = 0;
    for (const VProgressField& field : Texts::Fields()) {
        const int y = 5 + 13 * row++;
        auto* label = new QLabel(field.label, this);
        label->setGeometry(units.Rect(6, y, 78, 9));
        auto* value = new QLabel(this);
        value->setObjectName(QString::number(field.controlId));
        value->setGeometry(units.Rect(84, y, 72, 9));
        labels[size_t(field.controlId - Texts::kPhase)] = value;
    }
    auto* bottom = new QLabel(this);
    bottom->setObjectName(QString::number(Texts::kBottomLine));
    bottom->setAlignment(Qt::AlignCenter);
    bottom->setGeometry(units.Rect(4, 5 + 13 * row + 2, 152, 9));
    labels[size_t(Texts::kBottomLine - Texts::kPhase)] = bottom;
    // Below the bottom line, only when there is one: what the user should know about the
    // render (an octree cut by its memory limit). The dialog grows to hold it.
    notice = new QLabel(this);
    notice->setObjectName("notice");
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setGeometry(units.Rect(4, 5 + 13 * row + 13, 152, 18));
    notice->hide();
    noticeHeight = units.Size(160, kHeight + 20).height();

    // The elapsed time ticks on its own while the job works on a long step.
    clock = new QTimer(this);
    clock->setInterval(250);
    connect(clock, &QTimer::timeout, this, [this] {
        texts.Tick(Texts::Clock::now());
        Label(Texts::kElapsedTime)
            ->setText(QString::fromStdString(texts.Text(Texts::kElapsedTime)));
    });
    clock->start();
    sincePump.start();
    ShowTexts();
}

QString CRenderProgressDlg::NoticeText() const {
    return notice->text();
}

QLabel* CRenderProgressDlg::Label(int controlId) const {
    return labels[size_t(controlId - Texts::kPhase)];
}

QString CRenderProgressDlg::FieldText(int controlId) const {
    if (controlId < Texts::kPhase || controlId > Texts::kLastControl) return {};
    return Label(controlId)->text();
}

void CRenderProgressDlg::ShowTexts() {
    for (int id = Texts::kPhase; id <= Texts::kLastControl; ++id) {
        const QString text = QString::fromStdString(texts.Text(id));
        if (Label(id)->text() != text) Label(id)->setText(text);
    }
}

void CRenderProgressDlg::Refresh(const VRenderProgress& progress, bool sizeOnly) {
    const bool newPhase = !sizeOnly && progress.phaseText != texts.Text(Texts::kPhase);
    texts.Refresh(progress, sizeOnly, Texts::Clock::now());
    if (!progress.notice.empty() && notice->text().toStdString() != progress.notice) {
        notice->setText(QString::fromStdString(progress.notice));
        notice->show();
        setFixedSize(width(), noticeHeight);
    }
    // Octree splits come by the thousand: show them at the pace of the pump.
    if (sizeOnly && !PumpDue()) return;
    ShowTexts();
    if (isVisible()) repaint();
    // Every phase lets the waiting events through at least once, however short it is.
    if (newPhase) sincePump.invalidate();
    Pump();
}

bool CRenderProgressDlg::IsCancelRequested() {
    Pump();
    return cancelRequested;
}

bool CRenderProgressDlg::PumpDue() const {
    return !sincePump.isValid() || sincePump.elapsed() >= kPumpMilliseconds;
}

void CRenderProgressDlg::Pump() {
    if (!PumpDue()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sincePump.restart();
}

void CRenderProgressDlg::SetBusy(bool flag) {
    busy = flag;
    if (busy) return;
    // The job has ended: the clock stops at the job's time and the last texts show.
    clock->stop();
    ShowTexts();
}

void CRenderProgressDlg::reject() {
    if (busy) return;
    QDialog::reject();
    close();
}

void CRenderProgressDlg::closeEvent(QCloseEvent* event) {
    if (busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
