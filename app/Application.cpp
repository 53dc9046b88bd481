// Start-up, shut-down and the application's own commands.
#include "app/Application.h"

#include "app/AboutDialog.h"
#include "app/DocumentKinds.h"
#include "app/MainFrame.h"
#include "app/NewOpenDialog.h"
#include "app/SplashWindow.h"
#include "framework/Document.h"
#include "framework/qt/ChildFrame.h"
#include "framework/qt/QtShell.h"
#include "model/AppDirectory.h"
#include "render/qt/RenderHost.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QScreen>
#include <QTimer>

namespace {
VAppDirectory LocateAppDirectory(const std::string& given) {
    return given.empty() ? VAppDirectory::ForRunningProgram() : VAppDirectory(given);
}
} // namespace

VApplication::VApplication(VApplicationOptions opts)
    : options(std::move(opts)), appDirectory(LocateAppDirectory(options.appDirectory)),
      profile(options.profilePath.empty() ? VProfile::DefaultPath() : options.profilePath),
      documents(recentFiles) {
    if (options.shell) {
        shell = options.shell;
    } else {
        qtShell = std::make_unique<VQtShell>();
        shell = qtShell.get();
    }
    if (options.appDirectory.empty())
        options.appDirectory = VAppDirectory::ForRunningProgram().GetRoot();
    while (options.appDirectory.size() > 1 && options.appDirectory.back() == '/')
        options.appDirectory.pop_back();
    documents.SetApplicationDirectory(options.appDirectory);
    using enum VCommandId;
    Commands().On(FileNew, [this] { RunChooser(true); });
    Commands().On(FileOpen, [this] { RunChooser(false); });
    const VCommandId mru[] = {FileMru1, FileMru2, FileMru3, FileMru4};
    for (int i = 0; i < VRecentFileList::kSize; ++i) {
        Commands().On(
            mru[i], [this, i] { OpenRecentFile(i); },
            [this, i](VCmdUI& ui) {
                // An empty list shows one disabled "Recent File" entry.
                if (i >= recentFiles.Count()) {
                    ui.SetText("Recent File");
                    ui.Enable(false);
                    ui.SetVisible(i == 0);
                    return;
                }
                ui.SetText(recentFiles.MenuText(i, QDir::currentPath().toStdString()));
            });
    }
    Commands().On(AppExit, [this] {
        if (mainFrame) mainFrame->close();
    });
    Commands().On(AppAbout, [this] { ShowAbout(mainFrame.get()); });
    AddStandardKinds();
}

VRenderCommandHost* VApplication::RenderHost() const {
    return renderHost.get();
}

VApplication::~VApplication() {
    splash.reset();
    renderHost.reset();
    // Windows go before the documents they show.
    if (mainFrame) mainFrame->CloseAllWindows();
    mainFrame.reset();
}

VDocTemplate& VApplication::AddTemplate(VDocTemplate docTemplate) {
    templates.push_back(std::move(docTemplate));
    VDocTemplate& added = templates.back();
    if (!added.openWindows)
        added.openWindows = [](VDocument& document, bool, VWindowHost& host) {
            host.OpenWindow(document);
        };
    return added;
}

void VApplication::AddStandardKinds() {
    for (VDocumentType& type : StandardDocumentTypes()) {
        VDocTemplate docTemplate;
        docTemplate.type = &documents.AddType(std::move(type));
        AddTemplate(std::move(docTemplate));
    }
    PlugInDocumentKinds(*this);
}

VDocTemplate* VApplication::TemplateFor(VMenuKind kind) {
    for (VDocTemplate& t : templates)
        if (t.type && t.type->menu == kind) return &t;
    return nullptr;
}

VDocTemplate* VApplication::TemplateOf(const VDocument* document) {
    const VDocumentType* type = documents.TypeOf(document);
    for (VDocTemplate& t : templates)
        if (t.type == type) return &t;
    return nullptr;
}

void VApplication::ReadProfile() {
    profile.Load();
    recentFiles.Read(profile);
    documents.SetUndoBudget(
        UndoBudgetFromMegabytes(profile.GetInt(kUndoSection, kUndoMemoryKey, 0)));
    documents.SetKeepBackups(profile.GetInt("Settings", "BackupOnSave", 1) != 0);
    for (int k = 0; k < 2; ++k)
        stores[k].Read(profile, k);
}

void VApplication::WriteProfile() {
    // Re-read first so that keys other programs or sessions wrote are kept.
    VProfile current(profile.Path());
    current.Load();
    recentFiles.Write(current);
    if (current.GetInt(kUndoSection, kUndoMemoryKey, 0) <= 0)
        current.WriteInt(kUndoSection, kUndoMemoryKey, kDefaultUndoMegabytes);
    for (int k = 0; k < 2; ++k)
        stores[k].Write(current, k);
    current.Save();
    profile = current;
    profileWritten = true;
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
        QCoreApplication::processEvents();
    }
    // 3. The recent files and both arrangement stores.
    ReadProfile();
    // 4. The five document kinds exist since construction, in their order.
    // 5. The main frame, maximised, with the splash on top of it.
    mainFrame = std::make_unique<CMainFrame>(*this);
    renderHost =
        std::make_unique<VQtRenderHost>(mainFrame.get(), *shell, appDirectory, random, noise);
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
    const qint64 remaining =
        options.showSplash ? options.splashMilliseconds - startTime.elapsed() : 0;
    if (remaining > 0)
        QTimer::singleShot(int(remaining), mainFrame.get(), [this] { FinishStartUp(); });
    else
        FinishStartUp();
    return true;
}

void VApplication::FinishStartUp() {
    splash.reset();
    started = true;
    // 6. The file named on the command line, or the chooser.
    if (!options.openPath.empty())
        OpenDocumentFile(options.openPath);
    else if (options.showChooser)
        QTimer::singleShot(0, mainFrame.get(), [this] { RunChooser(true); });
}

VDocument* VApplication::NewDocument(VDocTemplate& docTemplate) {
    if (!docTemplate.CanShow() || !docTemplate.type->canCreate) return nullptr;
    VDocument* document = documents.NewDocument(*docTemplate.type, *shell);
    if (!document) return nullptr;
    docTemplate.openWindows(*document, true, *mainFrame);
    return document;
}

VDocument* VApplication::OpenDocumentFile(const std::string& path, const VDocumentType* type) {
    if (!type) type = documents.TypeForPath(path);
    VDocTemplate* docTemplate = nullptr;
    for (VDocTemplate& t : templates)
        if (t.type == type) docTemplate = &t;
    if (!docTemplate || !docTemplate->CanShow()) {
        shell->MessageBox(VDocumentManager::FullPath(path) +
                              "\nThis kind of document cannot be shown in a window yet.",
                          VMessageButtons::Ok, VMessageIcon::Exclamation);
        return nullptr;
    }
    bool already = false;
    VDocument* document = documents.OpenDocumentFile(path, *shell, type, &already);
    if (!document) return nullptr;
    if (already)
        mainFrame->ActivateDocument(*document);
    else
        docTemplate->openWindows(*document, false, *mainFrame);
    return document;
}

VDocument* VApplication::OpenRecentFile(int index) {
    if (index < 0 || index >= recentFiles.Count()) return nullptr;
    const std::string path = recentFiles.Path(index);
    VDocument* document = OpenDocumentFile(path);
    // An entry that cannot be opened leaves the list.
    if (!document)
        for (int i = 0; i < recentFiles.Count(); ++i)
            if (recentFiles.Path(i) == path) recentFiles.Remove(i);
    return document;
}

void VApplication::RunChooser(bool createSelected) {
    VNewOpenDialog chooser(*this, createSelected, mainFrame.get());
    if (chooser.exec() != QDialog::Accepted || !chooser.ChosenTemplate()) return;
    VDocTemplate& chosen = *chooser.ChosenTemplate();
    if (chooser.IsCreate())
        NewDocument(chosen);
    else
        OpenWithDialog(chosen);
}

void VApplication::OpenWithDialog(VDocTemplate& docTemplate) {
    VFileDialogRequest request;
    request.open = true;
    request.directory = options.appDirectory + "/" + docTemplate.type->directory;
    request.defaultExtension = docTemplate.type->defaultExtension;
    request.filter = docTemplate.type->openFilter;
    if (!shell->RunFileDialog(request)) return;
    // Images open by their own kind; everything else by the file's extension.
    OpenDocumentFile(request.fileName,
                     docTemplate.type->menu == VMenuKind::Image ? docTemplate.type : nullptr);
}

bool VApplication::SaveModified(VDocument& document) {
    return documents.SaveModified(document, *shell);
}

bool VApplication::CloseDocument(VDocument& document) {
    if (!SaveModified(document)) return false;
    mainFrame->CloseWindowsOf(document);
    return true;
}

bool VApplication::Exit() {
    if (!documents.SaveAllModified(*shell)) return false;
    mainFrame->CloseAllWindows();
    // Shut-down: both arrangement stores (and the recent files) reach the profile.
    WriteProfile();
    return true;
}

void VApplication::ShowAbout(QWidget* parent) {
    VAboutDialog about(*shell, parent);
    about.exec();
}
