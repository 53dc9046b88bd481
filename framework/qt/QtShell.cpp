// Message boxes, the wait cursor, the Escape key and file dialogs with Qt.
#include "framework/qt/QtShell.h"

#include "framework/DocumentType.h"
#include "framework/qt/ContentsDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>

namespace {
// Serves the core's requests with modal Qt dialogs and an event filter on the whole application.
// The wait depth ties the parts together: while it is above zero and no modal widget is active,
// the filter swallows key and mouse input but still records Escape. A long operation is expected
// to poll IsEscapePressed, which delivers the events that the filter needs to see. The parent
// window, status sink and document opener are callbacks set from outside, and each has a fallback
// while it is unset.
const char* kTitle = "Veltrax 3D";
}

VQtShell::VQtShell(QObject* parent) : QObject(parent) {
    // Filtering on the application object shows events before their receivers get them, which is
    // what lets eventFilter hold input back.
    qApp->installEventFilter(this);
}

VQtShell::~VQtShell() {
    // Override cursors belong to the application and not to this object, so a wait still open here
    // would leave the wait cursor showing.
    while (waitDepth > 0)
        EndWaitCursor();
}

// An active modal dialog comes first, so that a box raised from inside it belongs to that dialog
// and not to the window it blocks.
QWidget* VQtShell::Parent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return parentWindow ? parentWindow() : QApplication::activeWindow();
}

VMessageAnswer VQtShell::MessageBox(const std::string& text, VMessageButtons buttons,
                                    VMessageIcon icon) {
    QMessageBox box(Parent());
    box.setWindowTitle(kTitle);
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case VMessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case VMessageIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case VMessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case VMessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case VMessageIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case VMessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case VMessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case VMessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case VMessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // A wait cursor must not hide the arrow over a question.
    if (waitDepth > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
    // This runs a nested event loop. The box is then the active modal widget, so eventFilter lets
    // its keys and clicks through even during a wait.
    const int answer = box.exec();
    // Undoes the arrow pushed before the box. Both tests read waitDepth, so it must not change
    // between zero and nonzero while the box is open.
    if (waitDepth > 0) QApplication::restoreOverrideCursor();
    switch (answer) {
    case QMessageBox::Ok:
        return VMessageAnswer::Ok;
    case QMessageBox::Yes:
        return VMessageAnswer::Yes;
    case QMessageBox::No:
        return VMessageAnswer::No;
    // The Cancel button has no case of its own: it comes through here and reaches the last return.
    default:
        break;
    }
    // Closing the box without a button is Cancel, or the only answer a plain box has.
    if (buttons == VMessageButtons::Ok) return VMessageAnswer::Ok;
    if (buttons == VMessageButtons::YesNo) return VMessageAnswer::No;
    return VMessageAnswer::Cancel;
}

// Without a sink the text is dropped.
void VQtShell::SetStatusText(const std::string& text) {
    if (statusSink) statusSink(text);
}

void VQtShell::BeginWaitCursor() {
    // Only the outermost wait touches Qt's cursor stack: Begin, Begin, End, End sets the cursor
    // once and restores it once.
    if (waitDepth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void VQtShell::EndWaitCursor() {
    // An unmatched call is ignored. A depth of -1 would make the next BeginWaitCursor miss its
    // test for zero and show no cursor.
    if (waitDepth == 0) return;
    if (--waitDepth == 0) QApplication::restoreOverrideCursor();
}

bool VQtShell::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Recorded before the event can be swallowed, so Escape counts during a wait. Auto-repeat
        // is skipped because some platforms send release and press pairs for a held key, which
        // would make the flag flicker.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            escapeDown = event->type() == QEvent::KeyPress;
        // While a long operation runs, the rest of the application waits.
        if (waitDepth > 0 && !QApplication::activeModalWidget()) return true;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (waitDepth > 0 && !QApplication::activeModalWidget()) return true;
        break;
    case QEvent::ApplicationDeactivate:
        // The release may go to another application once this one is inactive, which would leave
        // Escape looking held down.
        escapeDown = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool VQtShell::IsEscapePressed() {
    // Without this a busy loop would never let eventFilter see the key. It works for up to about 5
    // ms and can run paint, timer and other handlers, so callers must be ready for them.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return escapeDown;
}

QStringList QtNameFilters(const std::string& barSeparated) {
    QStringList filters;
    for (const VFileFilter& filter : ParseFileFilter(barSeparated)) {
        // The name is shown as written; Qt reads the patterns from the final parentheses.
        QString name = QString::fromStdString(filter.name);
        while (name.endsWith(' '))
            name.chop(1);
        const QString patterns = QString::fromStdString(filter.patterns).simplified();
        // "Scenes " with the pattern "*.abc" becomes "Scenes (*.abc)", while a name that already
        // ends in a parenthesis is left as it is.
        if (!name.endsWith(')')) name += " (" + patterns + ")";
        filters.append(name);
    }
    return filters;
}

bool VQtShell::RunFileDialog(VFileDialogRequest& request) {
    QFileDialog dialog(Parent(), kTitle, QString::fromStdString(request.directory));
    // Set ahead of the other properties, as Qt expects for this option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening accepts only a file that exists; saving must also accept a name that is new.
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    // On cancel the request keeps the file name it came with; on success that name is replaced by
    // the full path chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.fileName = dialog.selectedFiles().first().toStdString();
    return true;
}

void VQtShell::ShowContentsDialog(const std::string& title,
                                  const std::vector<VContentsLine>& lines) {
    VContentsDialog dialog(title, lines, Parent());
    dialog.exec();
}

bool VQtShell::HasPaletteDisplay() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // A depth of 8 bits or less counts as a palette display; with no screen the answer is false.
    return screen && screen->depth() <= 8;
}

bool VQtShell::OpenDocument(const std::string& path) {
    // Reports failure when no opener has been set.
    return documentOpener && documentOpener(path);
}
