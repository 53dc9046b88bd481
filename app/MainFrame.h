// CMainFrame: the main window with its client area of document windows, menus, toolbar,
// status bar and placement bar, and the route of every command.
#pragma once

#include "app/core/FrameCommands.h"
#include "framework/ArrangementCommands.h"
#include "framework/CommandTarget.h"
#include "framework/PlacementSource.h"
#include "framework/qt/DocTemplate.h"
#include "framework/qt/HelpViewer.h"

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class VActionSet;
class VApplication;
class VChildFrame;
class VLockKeys;
class VPlacementBar;
class VViewWindow;

class CMainFrame : public QMainWindow,
                   public VCommandTarget,
                   public VArrangementHost,
                   public VWindowHost,
                   public VHelpHost,
                   private VFrameHost {
    Q_OBJECT
public:
    explicit CMainFrame(VApplication& app);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return mdiArea; }
    VActionSet& Actions() const { return *actions; }
    QToolBar* ToolBar() const { return toolBar; }
    VPlacementBar* PlacementBar() const { return placementBar; }
    QDockWidget* PlacementDock() const { return placementDock; }

    /// The first pane of the status bar, repainted at once.
    void SetMessageText(const std::string& text);
    QString MessageText() const;
    /// The CAP, NUM and SCRL indicator panes.
    QLabel* Indicator(int index) const { return indicators[index]; }

    bool IsBarVisible(VControlBar bar) const override;
    /// Shows or hides a bar, then moves and sizes every normal workspace window
    /// in proportion to the change of the client area.
    void ShowControlBar(VControlBar bar, bool show) override;

    /// The workspace whose roots the placement bar lists (set when one of its
    /// views becomes active); setting another workspace refills the list.
    void SetActiveWorkspace(VDocument* workspace);
    VDocument* GetActiveWorkspace() const { return activeWorkspace; }
    /// Refills the Objects list and its enabled state from the active workspace.
    void RefreshPlacementBar();
    /// Shows placement values (the mouse operations feed the display while they run).
    void ShowPlacementValues(const VPlacementVector& absolute, const VPlacementVector& relative);

    VChildFrame* ActiveFrame() const;
    VViewWindow* ActiveView() const;
    VDocument* ActiveDocument() const override;
    /// Makes the document's first window the active one.
    void ActivateDocument(VDocument& document);
    /// Every child frame, of every document, in the order they were opened.
    std::vector<VChildFrame*> AllWindows() const;
    void CloseWindowsOf(VDocument& document);
    void CloseAllWindows();

    /// The route of a command now: active view, its document, the main frame,
    /// the arrangement commands, the application.
    VCommandRoute CurrentRoute();
    /// Runs a command along the current route (or shows its help in help mode).
    void Execute(VCommandId id);
    /// Brings menus, toolbar, titles and indicators up to date.
    void UpdateCommandUi();
    /// Sets every child frame's title ("<1> WSP1:Top", "ENV1:2", ...).
    void UpdateFrameTitles();

    // VWindowHost
    VChildFrame* OpenWindow(VDocument& document) override;
    std::vector<VChildFrame*> WindowsOf(const VDocument& document) const override;
    VSize ClientSize() const override;

    // VArrangementHost
    VDocument* ActiveWorkspace() override { return activeWorkspace; }
    std::vector<VFrameWindow*> WorkspaceWindows() override;
    bool RunCustomArrangementDialog(std::string& name) override;

    // VHelpHost
    void ShowHelp(const std::string& topic) override;
    /// The Shift+F1 mode: the next click on a button, menu item or window shows its help.
    void EnterHelpMode() override;
    bool IsInHelpMode() const { return helpMode; }
    VHelpViewer* HelpViewer() const { return helpViewer; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // VFrameHost
    bool CanOpenWindowOn(const VDocument& document) const override;
    void OpenAnotherWindow(VDocument& document) override;
    bool HasWindows() const override { return !frames.empty(); }
    void ArrangeIcons() override;
    void ActivateNextWindow(bool forward) override;
    std::string ActiveHelpTopic() const override;

    void CreateBars();
    void OnSubWindowActivated(QMdiSubWindow* window);
    void ForgetFrame(VChildFrame* frame);
    void FillWindowList(QMenu* menu);
    void LeaveHelpMode();
    std::string HelpTopicAt(QWidget* widget) const;
    bool IsWorkspace(const VDocument* document) const;
    QWidget* BarWidget(VControlBar bar) const;
    void ScheduleUpdate();

    VApplication& app;
    QMdiArea* mdiArea = nullptr;
    VActionSet* actions = nullptr;
    QToolBar* toolBar = nullptr;
    QLabel* messagePane = nullptr;
    QLabel* indicators[3] = {};
    VLockKeys* lockKeys = nullptr;
    VPlacementBar* placementBar = nullptr;
    QDockWidget* placementDock = nullptr;
    QTimer* idleTimer = nullptr;
    QPointer<VHelpViewer> helpViewer;
    std::unique_ptr<VArrangementCommands> arrangements;
    std::vector<VChildFrame*> frames;
    QPointer<QMdiSubWindow> lastActive;
    VDocument* activeWorkspace = nullptr;
    std::string lastMessage = "Ready";
    bool helpMode = false;
    bool updatePending = false;
    bool closingAll = false;
};
