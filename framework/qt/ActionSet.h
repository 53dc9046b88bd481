// One QAction per command of the command table, and the menus and toolbar built from them.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/MenuLayout.h"

#include <QObject>
#include <functional>
#include <map>

class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

/// The application's actions. Every command of the table has one action whose
/// text, keys, status-bar prompt and check kind come from the table; menus of
/// every document kind and the toolbar share them. Triggering an action sends
/// its command to the dispatcher; Update asks the state source for every action.
class VActionSet : public QObject {
    Q_OBJECT
public:
    using Dispatcher = std::function<void(VCommandId)>;
    using StateSource = std::function<VCmdUI(VCommandId)>;

    VActionSet(QWidget* owner, Dispatcher dispatcher, StateSource stateSource);

    QAction* Action(VCommandId id) const;

    /// Fills the menu bar with the menus of a kind; actions take that menu's texts.
    void BuildMenuBar(QMenuBar* bar, VMenuKind kind);
    VMenuKind MenuKind() const { return currentKind; }

    /// Adds the toolbar's buttons, with the given icon for each command.
    void BuildToolBar(QToolBar* bar, const std::function<QIcon(VCommandId)>& icon);

    /// Brings every action's enabled state, check mark, text and visibility up to date.
    void Update();

signals:
    /// A popup of the menu bar is about to be shown (the frame fills dynamic lists).
    void MenuAboutToShow(QMenu* menu);

private:
    void AddEntries(QMenu* menu, const std::vector<VMenuEntry>& entries);

    Dispatcher dispatcher;
    StateSource stateSource;
    std::map<VCommandId, QAction*> actions;
    /// The text each action has in the current menu bar (before update handlers re-label it).
    std::map<VCommandId, QString> baseTexts;
    VMenuKind currentKind = VMenuKind::NoDocument;
};

/// The menu of the menu bar whose title is the given text (with its mnemonic), or null.
QMenu* FindMenu(QMenuBar* bar, const QString& title);
