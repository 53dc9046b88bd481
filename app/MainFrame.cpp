// The main frame: bars, menus, command routing, child windows and help mode.
#include "app/MainFrame.h"

#include "app/Application.h"
#include "app/Artwork.h"
#include "app/CustomArrangementDialog.h"
#include "app/PlacementBar.h"
#include "framework/CommandTable.h"
#include "framework/Document.h"
#include "framework/qt/ActionSet.h"
#include "framework/qt/ChildFrame.h"
#include "framework/qt/LockKeys.h"
#include "framework/qt/QtShell.h"
#include "framework/qt/ViewWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {
// Same order as the keys array in UpdateCommandUi, so one index picks the pane, the key and its
// text.
constexpr const char* kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};
}

// The order of construction matters: CreateBars fills the toolbar from actions, and SetMessageText
// writes to the pane that CreateBars makes. The arrangements object must exist before a command is
// routed, because CurrentRoute passes its pointer along.
CMainFrame::CMainFrame(VApplication& app) : app(app) {
    setWindowTitle("Veltrax 3D");
    setWindowIcon(ApplicationIcon());
    resize(1024, 768);
    mdiArea = new QMdiArea(this);
    mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    // Both callbacks build the route when they are called, so one shared action reaches whichever
    // view and document are active at that moment.
    actions = new VActionSet(
        this, [this](VCommandId id) { Execute(id); },
        [this](VCommandId id) { return CurrentRoute().Update(id); });
    connect(actions, &VActionSet::MenuAboutToShow, this, &CMainFrame::FillWindowList);
    arrangements = std::make_unique<VArrangementCommands>(*this, app.Shell(), app.Stores());
    CreateBars();
    RegisterFrameCommands(Commands(), *this, app.Core());
    actions->BuildMenuBar(menuBar(), VMenuKind::NoDocument);

    // The idle update: menus, buttons, titles and indicators follow the state.
    idleTimer = new QTimer(this);
    idleTimer->setInterval(250);
    connect(idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
    idleTimer->start();
    // Filtering on the application object shows this frame the events of menus and child widgets
    // too, which help mode and the scheduled updates depend on. The destructor removes the filter
    // first.
    qApp->installEventFilter(this);
    SetMessageText("Ready");
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    // With the flag set, ForgetFrame does not rebuild the menu bar for a window that is going
    // away. The loop below runs over a copy because each deleted frame takes itself out of frames
    // through its destroy notification.
    closingAll = true;
    // Child frames first, while the frame's lists still exist.
    for (VChildFrame* frame : std::vector<VChildFrame*>(frames))
        delete frame;
}

void CMainFrame::CreateBars() {
    toolBar = addToolBar("Toolbar");
    toolBar->setObjectName("Toolbar");
    toolBar->setIconSize(QSize(24, 24));
    actions->BuildToolBar(toolBar, [](VCommandId id) { return ToolbarIcon(id); });

    messagePane = new QLabel;
    messagePane->setMinimumWidth(200);
    statusBar()->addWidget(messagePane, 1);
    lockKeys = new VLockKeys(this);
    for (int i = 0; i < 3; ++i) {
        indicators[i] = new QLabel;
        indicators[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicators[i]->setAlignment(Qt::AlignCenter);
        // Sized for the longest text plus 12 pixels, because a pane is emptied when its key is off
        // and would otherwise shrink and shift its neighbours.
        indicators[i]->setMinimumWidth(indicators[i]->fontMetrics().horizontalAdvance("SCRL") + 12);
        statusBar()->addPermanentWidget(indicators[i]);
    }

    placementBar = new VPlacementBar;
    placementDock = new QDockWidget("Placement", this);
    placementDock->setObjectName("PlacementBar");
    placementDock->setWidget(placementBar);
    placementDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, placementDock);
    placementDock->hide();
    // The cast gives null both for no active workspace and for a document that is no placement
    // source, so a selection change then does nothing.
    connect(placementBar, &VPlacementBar::SelectionChanged, this, [this] {
        if (auto* source = dynamic_cast<VPlacementSource*>(activeWorkspace))
            source->PlacementSelectionChanged(placementBar->Selection());
    });
    connect(placementBar, &VPlacementBar::RelativeToggled, this, [this] {
        if (auto* source = dynamic_cast<VPlacementSource*>(activeWorkspace))
            if (auto values = source->PlacementValues())
                placementBar->ShowValues(values->absolute, values->relative);
    });
}

// ---- what the frame's commands ask of it

bool CMainFrame::CanOpenWindowOn(const VDocument& document) const {
    VDocTemplate* t = app.TemplateOf(&document);
    return t && t->CanShow();
}

void CMainFrame::OpenAnotherWindow(VDocument& document) {
    OpenWindow(document);
}

void CMainFrame::ActivateNextWindow(bool forward) {
    if (forward)
        mdiArea->activateNextSubWindow();
    else
        mdiArea->activatePreviousSubWindow();
}

std::string CMainFrame::ActiveHelpTopic() const {
    VViewWindow* view = ActiveView();
    return view ? view->HelpTopic() : std::string();
}

// ---- status bar

void CMainFrame::SetMessageText(const std::string& text) {
    lastMessage = text;
    messagePane->setText(QString::fromStdString(text));
    // Status texts of long operations must show before the operation goes on.
    messagePane->repaint();
}

QString CMainFrame::MessageText() const {
    return messagePane->text();
}

// Handling StatusTip here keeps QMainWindow from showing the tip as a temporary status bar
// message, which would cover the message pane. An empty tip means the highlight has ended and
// brings lastMessage back.
bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Prompts of highlighted items show in the first pane; afterwards it shows
        // the last message again.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        messagePane->setText(tip.isEmpty() ? QString::fromStdString(lastMessage) : tip);
        return true;
    }
    return QMainWindow::event(event);
}

// ---- control bars

QWidget* CMainFrame::BarWidget(VControlBar bar) const {
    switch (bar) {
    case VControlBar::Placement:
        return placementDock;
    case VControlBar::Toolbar:
        return toolBar;
    case VControlBar::StatusBar:
        break;
    }
    return statusBar();
}

// isHidden tells whether the bar itself was hidden, so a bar still counts as shown while the whole
// main frame is minimized or not yet on screen.
bool CMainFrame::IsBarVisible(VControlBar bar) const {
    return !BarWidget(bar)->isHidden();
}

// The client area is measured before the bar changes and again after the layout has been
// activated. Without that activation both sizes would be the same and no window would be rescaled.
// Windows of every open workspace take part, not just those of the active one.
void CMainFrame::ShowControlBar(VControlBar bar, bool show) {
    const VSize before = ClientSize();
    BarWidget(bar)->setVisible(show);
    // Lay the frame out now, so the client area has its new size.
    if (layout()) layout()->activate();
    const VSize after = ClientSize();
    std::vector<VFrameWindow*> workspaceWindows;
    for (VChildFrame* frame : frames)
        if (IsWorkspace(&frame->GetDocument())) workspaceWindows.push_back(frame);
    RescaleNormalWindows(workspaceWindows, before, after);
    UpdateCommandUi();
}

// ---- placement bar

void CMainFrame::SetActiveWorkspace(VDocument* workspace) {
    // Activating another window of the same workspace ends here and leaves the placement list as
    // it is. Code that changes the entries of the current workspace has to call
    // RefreshPlacementBar itself.
    if (workspace == activeWorkspace) return;
    activeWorkspace = workspace;
    RefreshPlacementBar();
}

void CMainFrame::RefreshPlacementBar() {
    auto* source = dynamic_cast<VPlacementSource*>(activeWorkspace);
    placementBar->SetEntries(source ? source->PlacementEntries()
                                    : std::vector<VPlacementSource::Entry>{});
    placementBar->SetListEnabled(source && source->PlacementListEnabled());
}

void CMainFrame::ShowPlacementValues(const VPlacementVector& absolute,
                                     const VPlacementVector& relative) {
    placementBar->ShowValues(absolute, relative);
}

// ---- child frames

VChildFrame* CMainFrame::ActiveFrame() const {
    // The current window stays current while a dialog or another program is active.
    auto* frame = qobject_cast<VChildFrame*>(mdiArea->currentSubWindow());
    // A frame counts only while it is listed: ForgetFrame unlists a frame that is being destroyed,
    // though the MDI area may still report it as current.
    if (frame && std::find(frames.begin(), frames.end(), frame) != frames.end()) return frame;
    return nullptr;
}

VViewWindow* CMainFrame::ActiveView() const {
    VChildFrame* frame = ActiveFrame();
    return frame ? frame->View() : nullptr;
}

VDocument* CMainFrame::ActiveDocument() const {
    VChildFrame* frame = ActiveFrame();
    return frame ? &frame->GetDocument() : nullptr;
}

bool CMainFrame::IsWorkspace(const VDocument* document) const {
    const VDocumentType* type = app.Documents().TypeOf(document);
    return type && type->menu == VMenuKind::Workspace;
}

std::vector<VChildFrame*> CMainFrame::AllWindows() const {
    return frames;
}

// Returns a list of its own in opening order. CloseWindowsOf can therefore delete frames while
// looping over it, and a frame's position gives the number in its title.
std::vector<VChildFrame*> CMainFrame::WindowsOf(const VDocument& document) const {
    std::vector<VChildFrame*> list;
    for (VChildFrame* frame : frames)
        if (&frame->GetDocument() == &document) list.push_back(frame);
    return list;
}

VSize CMainFrame::ClientSize() const {
    const QSize size = mdiArea->viewport()->size();
    return {size.width(), size.height()};
}

// Returns null, with nothing registered, when the document has no usable template or the view
// cannot be made. The frame joins frames before it is added and shown, because
// OnSubWindowActivated treats an unlisted frame as no window at all.
VChildFrame* CMainFrame::OpenWindow(VDocument& document) {
    VDocTemplate* docTemplate = app.TemplateOf(&document);
    if (!docTemplate || !docTemplate->CanShow()) return nullptr;
    VViewWindow* view = docTemplate->createView(document, nullptr);
    if (!view) return nullptr;
    VChildFrame* frame =
        docTemplate->createFrame ? docTemplate->createFrame(view) : new VChildFrame(view);
    frame->setWindowIcon(windowIcon());
    // The check runs while the closing frame is still listed. With two windows the count is 2 and
    // one closes without a question; with one window the answer of SaveModified decides.
    // closingAll skips the question altogether.
    frame->SetCloseCheck([this](VChildFrame* closing) {
        if (closingAll) return true;
        // The last window of a document closes the document: ask to save it first.
        if (WindowsOf(closing->GetDocument()).size() > 1) return true;
        return app.SaveModified(closing->GetDocument());
    });
    frame->SetDestroyNotify([this](VChildFrame* gone) { ForgetFrame(gone); });
    frames.push_back(frame);
    mdiArea->addSubWindow(frame);
    UpdateFrameTitles();
    frame->show();
    view->OnInitialUpdate();
    mdiArea->setActiveSubWindow(frame);
    return frame;
}

void CMainFrame::ForgetFrame(VChildFrame* frame) {
    VDocument* document = &frame->GetDocument();
    // Unlisting comes before counting, so WindowsOf sees just the windows that remain. Closing one
    // of two leaves a count of 1: the document stays open and the other window loses its number.
    std::erase(frames, frame);
    // A QPointer clears itself only when Qt's own destructor runs, which is later than this. Until
    // then OnSubWindowActivated could still send a deactivation to the view of the dying frame.
    if (lastActive == frame) lastActive = nullptr;
    if (!WindowsOf(*document).empty()) {
        UpdateFrameTitles();
        return;
    }
    // The document's last window is gone: so is the document.
    if (activeWorkspace == document) SetActiveWorkspace(nullptr);
    app.Documents().CloseDocument(*document);
    if (frames.empty() && !closingAll) actions->BuildMenuBar(menuBar(), VMenuKind::NoDocument);
    UpdateFrameTitles();
}

void CMainFrame::ActivateDocument(VDocument& document) {
    std::vector<VChildFrame*> list = WindowsOf(document);
    if (list.empty()) return;
    list.front()->ShowRestored();
    mdiArea->setActiveSubWindow(list.front());
}

// Closes without asking about unsaved changes, so callers must settle those first. Deleting the
// last frame also closes the document through ForgetFrame, so the reference must not be used after
// the loop. The old flag value is restored rather than cleared, which keeps an outer closing
// operation in force. ForgetFrame skips the empty menu bar while the flag is set, so it is built
// here.
void CMainFrame::CloseWindowsOf(VDocument& document) {
    const bool wasClosing = closingAll;
    closingAll = true;
    if (activeWorkspace == &document) SetActiveWorkspace(nullptr);
    for (VChildFrame* frame : WindowsOf(document))
        delete frame;
    closingAll = wasClosing;
    if (frames.empty()) actions->BuildMenuBar(menuBar(), VMenuKind::NoDocument);
}

// Two passes are needed because CloseWindowsOf ends a document only by way of its last frame; for
// a document without frames its loop does nothing.
void CMainFrame::CloseAllWindows() {
    for (VDocument* document : app.Documents().Documents())
        CloseWindowsOf(*document);
    // Documents that never had a window.
    for (VDocument* document : app.Documents().Documents())
        app.Documents().CloseDocument(*document);
}

// Numbering restarts for each document: three windows get 1 to 3 with a count of 3, a single
// window gets 1 with a count of 1.
void CMainFrame::UpdateFrameTitles() {
    for (VDocument* document : app.Documents().Documents()) {
        std::vector<VChildFrame*> list = WindowsOf(*document);
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->UpdateFrameTitle(int(i) + 1, int(list.size()));
    }
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    // Deactivation of the whole application reports no window: the current one stays.
    if (!window) window = mdiArea->currentSubWindow();
    auto* frame = qobject_cast<VChildFrame*>(window);
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frame = nullptr;
    // Repeated reports of the same frame stop here, so a view gets one activation call per real
    // change. On a change the previous view is deactivated before the new one is activated.
    if (frame == lastActive) return;
    if (auto* previous = qobject_cast<VChildFrame*>(lastActive.data());
        previous && previous->View())
        previous->View()->OnActivateView(false);
    lastActive = frame;
    VMenuKind kind = VMenuKind::NoDocument;
    if (frame) {
        VDocument& document = frame->GetDocument();
        if (const VDocumentType* type = app.Documents().TypeOf(&document)) kind = type->menu;
        // Only a workspace replaces the active workspace. Moving to a material or image window
        // leaves the placement bar on the workspace used last.
        if (IsWorkspace(&document)) SetActiveWorkspace(&document);
        if (frame->View()) frame->View()->OnActivateView(true);
    }
    // Moving between windows of the same menu kind keeps the existing menu bar; it is rebuilt only
    // when the kind differs.
    if (kind != actions->MenuKind()) actions->BuildMenuBar(menuBar(), kind);
    UpdateCommandUi();
}

// Called for a menu about to open, and only a menu carrying the list property is filled. Entries
// of the previous opening are found by their own property and deleted first, so the menu's fixed
// items stay and closed windows vanish from it.
void CMainFrame::FillWindowList(QMenu* menu) {
    if (!menu->property("veltraxWindowList").toBool()) return;
    for (QAction* action : menu->actions())
        if (action->property("veltraxWindowEntry").toBool()) delete action;
    if (frames.empty()) return;
    QAction* separator = menu->addSeparator();
    separator->setProperty("veltraxWindowEntry", true);
    int number = 1;
    for (VChildFrame* frame : frames) {
        // The number doubles as a one-digit shortcut key, so with twelve windows open just the
        // first nine are listed.
        if (number > 9) break;
        QAction* entry = menu->addAction(QString("&%1 %2").arg(number++).arg(frame->windowTitle()));
        entry->setProperty("veltraxWindowEntry", true);
        // Only the active window carries a check mark.
        if (frame == ActiveFrame()) {
            entry->setCheckable(true);
            entry->setChecked(true);
        }
        // The frame may be destroyed between filling the menu and the click. The search compares
        // pointers without touching the frame, and an unlisted one is ignored.
        connect(entry, &QAction::triggered, this, [this, frame] {
            if (std::find(frames.begin(), frames.end(), frame) == frames.end()) return;
            frame->ShowRestored();
            mdiArea->setActiveSubWindow(frame);
        });
    }
}

void CMainFrame::ArrangeIcons() {
    std::vector<VChildFrame*> minimized;
    for (VChildFrame* frame : frames)
        if (frame->isMinimized()) minimized.push_back(frame);
    if (minimized.empty()) return;
    // The first minimized window stands for the size of them all when the positions are computed.
    const QSize icon = minimized.front()->size();
    std::vector<VRect> at =
        IconPositions(int(minimized.size()), {icon.width(), icon.height()}, ClientSize());
    for (size_t i = 0; i < minimized.size(); ++i)
        minimized[i]->move(at[i].left, at[i].top);
}

// ---- arrangements

std::vector<VFrameWindow*> CMainFrame::WorkspaceWindows() {
    std::vector<VFrameWindow*> list;
    if (activeWorkspace)
        for (VChildFrame* frame : WindowsOf(*activeWorkspace))
            list.push_back(frame);
    return list;
}

// The name is both the dialog's starting value and its result; on cancel the caller's string stays
// unchanged.
bool CMainFrame::RunCustomArrangementDialog(std::string& name) {
    VCustomArrangementDialog dialog(app.Shell(), this, name);
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.Name();
    return true;
}

// ---- routing

VCommandRoute CMainFrame::CurrentRoute() {
    VViewWindow* view = ActiveView();
    VDocument* document = view ? &view->GetDocument() : nullptr;
    return VCommandRoute({view, document, this, arrangements.get(), &app.Core()});
}

// In help mode the command is not run: the mode ends and its topic opens, or the index for an
// unknown id. Otherwise the interface is updated at once instead of waiting for the idle timer.
void CMainFrame::Execute(VCommandId id) {
    if (helpMode) {
        LeaveHelpMode();
        const VCommandInfo* info = FindCommand(id);
        ShowHelp(info ? std::string(info->helpTopic) : "index.html");
        return;
    }
    CurrentRoute().Execute(id);
    UpdateCommandUi();
}

void CMainFrame::UpdateCommandUi() {
    updatePending = false;
    actions->Update();
    UpdateFrameTitles();
    const VLockKeys::Key keys[3] = {VLockKeys::Key::Caps, VLockKeys::Key::Num,
                                    VLockKeys::Key::Scroll};
    for (int i = 0; i < 3; ++i) {
        const QString text = lockKeys->IsOn(keys[i]) ? kIndicatorTexts[i] : "";
        // This runs at least four times a second, so the label is set only when its text differs,
        // which avoids needless repaints.
        if (indicators[i]->text() != text) indicators[i]->setText(text);
    }
}

// Many events in a row lead to one update: the first queues it and the rest return until
// UpdateCommandUi clears the flag. The zero delay lets the current event finish, so the update
// sees its effect.
void CMainFrame::ScheduleUpdate() {
    if (updatePending) return;
    updatePending = true;
    QTimer::singleShot(0, this, &CMainFrame::UpdateCommandUi);
}

// ---- help

void CMainFrame::ShowHelp(const std::string& topic) {
    // Created on first use, and again if the viewer has been destroyed, since the QPointer is then
    // null.
    if (!helpViewer) helpViewer = new VHelpViewer(this);
    helpViewer->ShowTopic(topic);
}

void CMainFrame::EnterHelpMode() {
    // Qt stacks override cursors. This guard and the one in LeaveHelpMode pair each cursor set
    // with one restore, so LeaveHelpMode may be called at any time.
    if (helpMode) return;
    helpMode = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    SetMessageText("Click on a button, menu item or window for help");
}

void CMainFrame::LeaveHelpMode() {
    if (!helpMode) return;
    helpMode = false;
    QApplication::restoreOverrideCursor();
    SetMessageText("Ready");
}

// Climbs from the clicked widget through its parents, and the innermost match wins. A toolbar
// button with a known command gives that command's topic, while the bare toolbar around it gives
// "window.html#toolbar". When nothing matches, the index is shown.
std::string CMainFrame::HelpTopicAt(QWidget* widget) const {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* button = qobject_cast<QToolButton*>(w); button && button->defaultAction()) {
            if (const VCommandInfo* info =
                    FindCommand(VCommandId(button->defaultAction()->data().toInt())))
                return std::string(info->helpTopic);
        }
        if (w == placementDock) return "placement.html";
        if (w == statusBar()) return "window.html#status";
        if (w == toolBar) return "window.html#toolbar";
        if (auto* frame = qobject_cast<VChildFrame*>(w); frame && frame->View()) {
            std::string topic = frame->View()->HelpTopic();
            return topic.empty() ? "index.html" : topic;
        }
    }
    return "index.html";
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // An application filter also sees objects that are not widgets, so the type is checked
        // before the cast.
        if (helpMode && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Menus open as usual; choosing an item shows its help (see Execute).
            if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QMenu*>(widget)) break;
            // Clicks in dialogs and other top-level windows go through as usual and leave help
            // mode on.
            if (widget->window() != this) break;
            LeaveHelpMode();
            ShowHelp(HelpTopicAt(widget));
            // Swallowing the press keeps the clicked button or view from also acting on it.
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (helpMode && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            LeaveHelpMode();
            return true;
        }
        if (auto* menu = qobject_cast<QMenu*>(watched);
            menu && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && menu->activeAction()) {
            // F1 on a highlighted menu item explains that item.
            if (const VCommandInfo* info =
                    FindCommand(VCommandId(menu->activeAction()->data().toInt()))) {
                menu->close();
                ShowHelp(std::string(info->helpTopic));
                return true;
            }
        }
        // The key itself is passed on; the update is queued because the key may change a lock
        // state or what commands are available.
        ScheduleUpdate();
        break;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        ScheduleUpdate();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // When Exit returns false the close is refused and the frame stays as it was, help mode
    // included.
    if (!app.Exit()) {
        event->ignore();
        return;
    }
    LeaveHelpMode();
    // The help window is a window of its own: it must not keep the program running.
    if (helpViewer) helpViewer->close();
    event->accept();
}
