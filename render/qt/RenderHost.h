// VQtRenderHost: how the application runs a render: the progress dialog, Escape, waiting windows.
#pragma once

#include "framework/HoldingShell.h"
#include "render/RenderCommand.h"
#include "render/qt/RenderProgressDlg.h"

#include <QObject>
#include <QPointer>

#include <memory>

class VAppDirectory;
class VNoise;
class VRandom;
class QWidget;

/// Runs renders for the camera views. The job runs on the user-interface thread, its pixel
/// rows on the renderer's worker threads; at each of the job's reports the pending window
/// events are handled, so windows repaint while keys and clicks wait (the shell holds them
/// back under the wait cursor). Escape cancels; closing any window is ignored until the job
/// has ended.
class VQtRenderHost : public QObject, public VRenderCommandHost {
    Q_OBJECT
public:
    VQtRenderHost(QWidget* owner, VShell& shell, const VAppDirectory& app, VRandom& random,
                  const VNoise& noise);
    ~VQtRenderHost() override;

    VRenderObserver& CreateProgressWindow() override;
    VRenderJobResult RunRender(CVeltraxDoc& workspace, const VCamera& camera,
                               VRenderObserver& window) override;
    /// Prepares the job (settings, scene, octree, forecast sample) under the wait cursor;
    /// its messages wait until the question is answered.
    std::optional<double> ForecastRender(CVeltraxDoc& workspace, const VCamera& camera) override;
    void AbandonRender() override;

    /// The progress dialog of the latest render while it is open.
    CRenderProgressDlg* LastDialog() const { return lastDialog; }
    /// True while a job runs.
    bool IsRendering() const { return rendering; }
    /// The memory the octree build may hold (0: the build's default).
    void SetOctreeMemoryLimit(size_t bytes) { octreeMemoryLimit = bytes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner;
    VShell& shell;
    const VAppDirectory& app;
    VRandom& random;
    const VNoise& noise;
    QPointer<CRenderProgressDlg> lastDialog;
    bool rendering = false;
    size_t octreeMemoryLimit = 0;
    VHoldingShell jobShell{shell}; // the prepared job's messages follow the question
    std::unique_ptr<VRenderJob> preparedJob;
    const CVeltraxDoc* preparedWorkspace = nullptr;
    const VCamera* preparedCamera = nullptr;
    VRenderJobOptions Options() const;
};
