// Running a render inside the application: the dialog, the Escape key and closing held back.
#include "render/qt/RenderHost.h"

#include "render/qt/RenderProgressDlg.h"

#include <QApplication>
#include <QKeyEvent>

// Runs render jobs on the calling thread and guards the application while they work. A forecast
// prepares a job and keeps it; a run for the same workspace and camera continues that job, while
// any other run discards it and starts afresh. During a run an application-wide event filter turns
// Escape into a cancel request on the latest dialog and refuses to close windows.
VQtRenderHost::VQtRenderHost(QWidget* owner, VShell& shell, const VAppDirectory& app,
                             VRandom& random, const VNoise& noise)
    : owner(owner), shell(shell), app(app), random(random), noise(noise) {}

VQtRenderHost::~VQtRenderHost() {
    // The pointer is null once the dialog has deleted itself on closing. A busy one is left alone
    // because its job still reports to it.
    if (lastDialog && !lastDialog->IsBusy()) delete lastDialog;
}

VRenderObserver& VQtRenderHost::CreateProgressWindow() {
    auto* dialog = new CRenderProgressDlg(owner);
    lastDialog = dialog;
    dialog->show();
    dialog->raise();
    dialog->repaint();
    return *dialog;
}

VRenderJobResult VQtRenderHost::RunRender(CVeltraxDoc& workspace, const VCamera& camera,
                                          VRenderObserver& window) {
    rendering = true;
    qApp->installEventFilter(this);
    // Undoes the filter and the flag on return and on exceptions. Declared before the jobs, it is
    // destroyed after them, so the guard still holds while a job is torn down.
    struct Restore {
        VQtRenderHost& host;
        ~Restore() {
            qApp->removeEventFilter(&host);
            host.rendering = false;
        }
    } restore{*this};
    // The match is by address, not by content. Moving the job out leaves preparedJob null, so it
    // can be continued only once.
    if (preparedJob && preparedWorkspace == &workspace && preparedCamera == &camera) {
        std::unique_ptr<VRenderJob> job = std::move(preparedJob);
        jobShell.Release();
        return job->Continue(&window);
    }
    AbandonRender();
    VRenderJob job(workspace, camera, {app, shell, random, noise});
    return job.Run(&window, Options());
}

VRenderJobOptions VQtRenderHost::Options() const {
    VRenderJobOptions options;
    options.octreeMemoryLimit = octreeMemoryLimit;
    return options;
}

std::optional<double> VQtRenderHost::ForecastRender(CVeltraxDoc& workspace, const VCamera& camera) {
    AbandonRender();
    VWaitCursor wait(shell);
    // Holding starts before the job exists, so its messages are caught from the start.
    jobShell.Hold();
    preparedJob = std::make_unique<VRenderJob>(workspace, camera,
                                               VRenderServices{app, jobShell, random, noise});
    preparedWorkspace = &workspace;
    preparedCamera = &camera;
    try {
        // When Prepare returns false the job is still kept, and a matching RunRender continues it;
        // only an exception discards it.
        if (!preparedJob->Prepare(nullptr, Options())) return std::nullopt;
    } catch (const std::exception&) {
        // The render itself will meet the same failure and report it.
        AbandonRender();
        return std::nullopt;
    }
    return preparedJob->ForecastSeconds();
}

void VQtRenderHost::AbandonRender() {
    preparedJob.reset(); // releases what it loaded
    jobShell.Drop();
    preparedWorkspace = nullptr;
    preparedCamera = nullptr;
}

bool VQtRenderHost::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // While a modal window is open, such as a message box, Escape and closing pass through so
        // that it can be answered.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            !QApplication::activeModalWidget()) {
            if (lastDialog) lastDialog->RequestCancel();
            return true;
        }
        break;
    case QEvent::Close:
        // Nothing closes while the job runs (the job uses the workspace and its windows).
        if (watched->isWidgetType() && !QApplication::activeModalWidget()) {
            const Qt::WindowType type = static_cast<QWidget*>(watched)->windowType();
            if (type == Qt::Window || type == Qt::Dialog || type == Qt::SubWindow) {
                // Returning true only stops delivery; Qt goes on closing unless the event is also
                // marked as ignored.
                event->ignore();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
