// CRenderProgressDlg: the modeless "Rendering..." window with the job's phase and statistics.
#pragma once

#include "render/RenderCommand.h"
#include "render/RenderProgressTexts.h"

#include <QDialog>
#include <QElapsedTimer>
#include <array>

class QLabel;
class QTimer;

/// Shows the phase, the step, the start and elapsed times, the ray and octree counters and
/// a bottom line while a render runs, and stays open afterwards until the user closes it.
/// Closing is ignored while the busy flag is set. The job calls it on the thread that runs
/// it (the user-interface thread); each call lets pending window events through, so the
/// dialog and every other window keep painting while input waits.
class CRenderProgressDlg : public QDialog, public VRenderObserver {
    Q_OBJECT
public:
    explicit CRenderProgressDlg(QWidget* owner = nullptr);

    // VRenderObserver
    void Refresh(const VRenderProgress& progress, bool sizeOnly) override;
    bool IsCancelRequested() override;
    void ClearCancelRequest() override { cancelRequested = false; }
    void SetBusy(bool busy) override;
    bool IsBusy() const { return busy; }

    /// The user pressed Escape: the job stops at its next poll.
    void RequestCancel() { cancelRequested = true; }
    /// The text of a field by control id (235..248).
    QString FieldText(int controlId) const;
    const VRenderProgressTexts& Texts() const { return texts; }
    /// The notice shown below the bottom line (empty when none).
    QString NoticeText() const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /// Puts the texts into the labels and repaints at once.
    void ShowTexts();
    /// Lets the application handle its pending events, at most every few milliseconds.
    void Pump();
    bool PumpDue() const;
    QLabel* Label(int controlId) const;

    VRenderProgressTexts texts;
    QLabel* notice = nullptr;
    int noticeHeight = 0;
    std::array<QLabel*, VRenderProgressTexts::kLastControl - VRenderProgressTexts::kPhase + 1>
        labels{};
    QTimer* clock = nullptr;
    QElapsedTimer sincePump;
    bool busy = false;
    bool cancelRequested = false;
};
