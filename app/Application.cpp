// Start-up, shut-down and the application's own commands.
#include "app/Application.h"

#include "render/MaterialPreview.h"

#include "app/AboutDialog.h"
#include "app/DocumentKinds.h"
#include "app/MainFrame.h"
#include "app/NewOpenDialog.h"
#include "app/SplashWindow.h"
#include "framework/ByteSize.h"
#include "framework/Document.h"
#include "framework/qt/ChildFrame.h"
#include "framework/qt/QtShell.h"
#include "render/qt/RenderHost.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>

// Brings the application up in two stages and takes it down again, passing document work to the
// core and window work to the main frame. Construction settles the shell, the core and the
// document kinds; Start then makes the frame and render hosts, and FinishStartUp ends the splash
// and opens the first document. The core calls back through the host methods, most of which do
// nothing while there is no frame. Members initialise in declaration order: options first, because
// the others read it, then the shell the core is given.
VApplication::VApplication(VApplicationOptions opts)
    : options(std::move(opts)), qtShell(options.shell ? nullptr : std::make_unique<VQtShell>()),
      core(*this, options.shell ? *options.shell : *qtShell, options.profilePath,
           options.appDirectory) {
    // Keeps the directory the core settled on, which matters when the option was empty.
    options.appDirectory = core.ApplicationDirectory();
    AddStandardKinds();
}

VRenderCommandHost* VApplication::RenderHost() const {
    return renderHost.get();
}

VMaterialPreviewHost* VApplication::PreviewHost() const {
    return previewHost.get();
}

VApplication::~VApplication() {
    // Stopped first, so no autosave tick can reach the core while windows and documents are being
    // taken down.
    autosaveTimer.reset();
    splash.reset();
    // Windows go before the documents they show, and before the renderers they use.
    if (mainFrame) mainFrame->CloseAllWindows();
    // The preview host was built with a reference to the render host, and the render host with a
    // pointer to the frame, so they go in the reverse of that order.
    previewHost.reset();
    renderHost.reset();
    mainFrame.reset();
}

VDocTemplate& VApplication::AddTemplate(VDocTemplate docTemplate) {
    // A deque keeps references to its elements valid when more are added at the end, so the
    // returned reference survives later calls.
    templates.push_back(std::move(docTemplate));
    VDocTemplate& added = templates.back();
    // A kind that brings no openWindows of its own gets one plain window per document, whether new
    // or opened.
    if (!added.openWindows)
        added.openWindows = [](VDocument& document, bool, VWindowHost& host) {
            host.OpenWindow(document);
        };
    return added;
}

void VApplication::AddStandardKinds() {
    for (VDocumentType& type : StandardDocumentTypes()) {
        VDocTemplate docTemplate;
        // The template keeps the address of the registered type; CanShow and TemplateOf later
        // compare these addresses, not names.
        docTemplate.type = &Documents().AddType(std::move(type));
        AddTemplate(std::move(docTemplate));
    }
    // Runs after the loop because it finds each standard kind through TemplateFor, which searches
    // the templates just added.
    PlugInDocumentKinds(*this);
}

VDocTemplate* VApplication::TemplateFor(VMenuKind kind) {
    for (VDocTemplate& t : templates)
        if (t.type && t.type->menu == kind) return &t;
    return nullptr;
}

VDocTemplate* VApplication::TemplateOf(const VDocument* document) {
    const VDocumentType* type = Documents().TypeOf(document);
    for (VDocTemplate& t : templates)
        if (t.type == type) return &t;
    return nullptr;
}

bool VApplication::Start() {
    // 1. Dialogs and bars are light grey with black text.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    QApplication::setPalette(palette);

    // 2. The start time, then the splash window centred on the screen.
    startTime.start();
    if (options.showSplash) {
        splash = std::make_unique<VSplashWindow>();
        splash->show();
        if (QScreen* screen = QGuiApplication::primaryScreen())
            splash->move(screen->geometry().center() - splash->rect().center());
        // The event loop may not be running yet, so pending events are handled here to let the
        // splash paint before the slower steps.
        QCoreApplication::processEvents();
    }
    // 3. The recent files and both arrangement stores.
    core.ReadProfile();
    // A run with a supplied shell and no recovery directory skips autosave, so it gets neither the
    // recovery store nor the timer.
    if (!options.shell || !options.recoveryBase.empty()) {
        core.StartAutosave(options.recoveryBase);
        autosaveTimer = std::make_unique<QTimer>();
        QObject::connect(autosaveTimer.get(), &QTimer::timeout, [this] { core.AutosaveTick(); });
        // Ticks ten times a second on the GUI thread, as long as the event loop runs.
        autosaveTimer->start(100);
    }
    // 4. The five document kinds exist since construction, in their order.
    // 5. The main frame, maximised, with the splash on top of it.
    mainFrame = std::make_unique<CMainFrame>(*this);
    renderHost = std::make_unique<VQtRenderHost>(mainFrame.get(), Shell(), AppDirectory(), Random(),
                                                 Noise());
    previewHost = std::make_unique<VRenderPreviewHost>(AppDirectory(), RootCounters(), Shell(),
                                                       *renderHost, Noise());
    // The octree build's memory bound ([Settings] OctreeMemory=4G); a value that is no
    // size keeps the default.
    uint64_t octreeMemory = 0;
    if (ParseByteSize(Profile().GetString("Settings", "OctreeMemory", ""), octreeMemory))
        renderHost->SetOctreeMemoryLimit(size_t(octreeMemory));
    // Only the application's own shell is wired up. The callbacks look up mainFrame when they run,
    // so they follow the member instead of a stored pointer.
    if (qtShell) {
        qtShell->SetParentWindow([this]() -> QWidget* { return mainFrame.get(); });
        qtShell->SetStatusSink(
            [this](const std::string& text) { mainFrame->SetMessageText(text); });
        qtShell->SetDocumentOpener(
            [this](const std::string& path) { return OpenDocumentFile(path) != nullptr; });
    }
    // Without a window manager "maximised" means nothing: fill the screen ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainFrame->setGeometry(screen->availableGeometry());
    mainFrame->showMaximized();
    if (splash) {
        splash->move(mainFrame->geometry().center() - splash->rect().center());
        splash->raise();
    }
    // The splash time counts from the start of Start, not from here: with 3000 ms asked for and
    // 1200 used, 1800 remain; after 3500 the result is -500 and start-up finishes at once.
    const qint64 remaining =
        options.showSplash ? options.splashMilliseconds - startTime.elapsed() : 0;
    if (remaining > 0)
        QTimer::singleShot(int(remaining), mainFrame.get(), [this] { FinishStartUp(); });
    else
        FinishStartUp();
    return true;
}

// Reached directly or from the splash timer. Recovered documents suppress the chooser but not a
// file named on the command line. The chooser is queued with a zero timer, so its modal loop
// starts from the event loop and not inside Start.
void VApplication::FinishStartUp() {
    splash.reset();
    started = true;
    // What a session that ended without closing left behind comes back first.
    const bool recovered = core.OfferRecovery() > 0;
    // 6. The file named on the command line, or the chooser.
    if (!options.openPath.empty())
        OpenDocumentFile(options.openPath);
    else if (options.showChooser && !recovered)
        QTimer::singleShot(0, mainFrame.get(), [this] { RunChooser(true); });
}

VDocument* VApplication::NewDocument(VDocTemplate& docTemplate) {
    return docTemplate.type ? core.NewDocument(*docTemplate.type) : nullptr;
}

VDocument* VApplication::OpenDocumentFile(const std::string& path, const VDocumentType* type) {
    return core.OpenDocumentFile(path, type);
}

VDocument* VApplication::OpenRecentFile(int index) {
    return core.OpenRecentFile(index);
}

void VApplication::RunChooser(bool createSelected) {
    VNewOpenDialog chooser(*this, createSelected, mainFrame.get());
    // Cancelling, or accepting without a chosen kind, leaves everything as it was.
    if (chooser.exec() != QDialog::Accepted || !chooser.ChosenTemplate()) return;
    VDocTemplate& chosen = *chooser.ChosenTemplate();
    if (chooser.IsCreate())
        NewDocument(chosen);
    else
        OpenWithDialog(chosen);
}

void VApplication::OpenWithDialog(VDocTemplate& docTemplate) {
    if (docTemplate.type) core.OpenWithDialog(*docTemplate.type);
}

void VApplication::ShowAbout(QWidget* parent) {
    VAboutDialog about(Shell(), parent);
    about.exec();
}

// ---- what the application's logic asks of the windows

bool VApplication::CanShow(const VDocumentType& type) const {
    for (const VDocTemplate& t : templates)
        if (t.type == &type) return t.CanShow();
    return false;
}

void VApplication::OpenWindows(VDocument& document, bool isNew) {
    // Without a matching template or before the frame exists, the document simply gets no window.
    if (VDocTemplate* docTemplate = TemplateOf(&document); docTemplate && mainFrame)
        docTemplate->openWindows(document, isNew, *mainFrame);
}

void VApplication::ActivateDocument(VDocument& document) {
    if (mainFrame) mainFrame->ActivateDocument(document);
}

void VApplication::CloseWindowsOf(VDocument& document) {
    if (mainFrame) mainFrame->CloseWindowsOf(document);
}

void VApplication::CloseAllWindows() {
    if (mainFrame) mainFrame->CloseAllWindows();
}

void VApplication::ShowAbout() {
    ShowAbout(mainFrame.get());
}

void VApplication::CloseMainWindow() {
    // Goes through Qt's close event, so the frame can still refuse to close.
    if (mainFrame) mainFrame->close();
}
