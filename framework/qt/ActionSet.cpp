// Building actions, menus and the toolbar from the command table.
#include "framework/qt/ActionSet.h"

#include "framework/CommandTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

VActionSet::VActionSet(QWidget* owner, Dispatcher dispatcher, StateSource stateSource)
    : QObject(owner), dispatcher(std::move(dispatcher)), stateSource(std::move(stateSource)) {
    for (const VCommandInfo& info : AllCommands()) {
        auto* action = new QAction(QString::fromStdString(MenuLabel(info)), owner);
        QList<QKeySequence> keys;
        for (std::string_view key : info.keys)
            if (!key.empty())
                keys.append(QKeySequence(QString::fromLatin1(key.data(), qsizetype(key.size()))));
        action->setShortcuts(keys);
        // The keys belong to the whole main window, whichever child has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setStatusTip(
            QString::fromLatin1(info.prompt.data(), qsizetype(info.prompt.size())));
        action->setToolTip(QString::fromStdString(PlainLabel(info.text)));
        action->setCheckable(info.kind == VCommandKind::Check);
        action->setData(CommandNumber(info.id));
        const VCommandId id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { this->dispatcher(id); });
        // Keys work while the menus are not shown, so the window holds every action.
        owner->addAction(action);
        actions[id] = action;
        baseTexts[id] = action->text();
    }
}

QAction* VActionSet::Action(VCommandId id) const {
    auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

void VActionSet::AddEntries(QMenu* menu, const std::vector<VMenuEntry>& entries) {
    for (const VMenuEntry& entry : entries) {
        switch (entry.type) {
        case VMenuEntry::Type::Command: {
            QAction* action = Action(entry.id);
            if (!action) break;
            QString text = QString::fromStdString(MenuLabel(*FindCommand(entry.id), entry.text));
            baseTexts[entry.id] = text;
            action->setText(text);
            menu->addAction(action);
            break;
        }
        case VMenuEntry::Type::Separator:
            menu->addSeparator();
            break;
        case VMenuEntry::Type::Popup: {
            QMenu* popup =
                menu->addMenu(QString::fromLatin1(entry.text.data(), qsizetype(entry.text.size())));
            AddEntries(popup, entry.entries);
            break;
        }
        case VMenuEntry::Type::RecentFiles:
            for (VCommandId id : {VCommandId::FileMru1, VCommandId::FileMru2, VCommandId::FileMru3,
                                  VCommandId::FileMru4})
                menu->addAction(Action(id));
            break;
        case VMenuEntry::Type::WindowList:
            // The frame appends the list of windows when the menu opens.
            menu->setProperty("veltraxWindowList", true);
            break;
        }
    }
}

void VActionSet::BuildMenuBar(QMenuBar* bar, VMenuKind kind) {
    currentKind = kind;
    bar->clear();
    // Old popups go with the clear; the actions themselves stay with their owner.
    for (const VMenuEntry& popup : MenuBar(kind)) {
        QMenu* menu =
            bar->addMenu(QString::fromLatin1(popup.text.data(), qsizetype(popup.text.size())));
        AddEntries(menu, popup.entries);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            emit MenuAboutToShow(menu);
            Update();
        });
        for (QMenu* sub : menu->findChildren<QMenu*>())
            connect(sub, &QMenu::aboutToShow, this, [this, sub] {
                emit MenuAboutToShow(sub);
                Update();
            });
    }
    Update();
}

void VActionSet::BuildToolBar(QToolBar* bar, const std::function<QIcon(VCommandId)>& icon) {
    for (VCommandId id : ToolbarButtons()) {
        if (id == VCommandId::None) {
            bar->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        action->setIcon(icon(id));
        // The menus show the text; the toolbar shows the picture only.
        action->setIconVisibleInMenu(false);
        bar->addAction(action);
    }
}

void VActionSet::Update() {
    for (auto& [id, action] : actions) {
        VCmdUI ui = stateSource(id);
        action->setEnabled(ui.IsEnabled());
        if (action->isCheckable()) action->setChecked(ui.IsChecked());
        QString text = ui.Text() ? QString::fromStdString(*ui.Text()) : baseTexts[id];
        if (action->text() != text) action->setText(text);
        if (action->isVisible() != ui.IsVisible()) action->setVisible(ui.IsVisible());
    }
}

QMenu* FindMenu(QMenuBar* bar, const QString& title) {
    for (QAction* action : bar->actions())
        if (action->menu() && action->text() == title) return action->menu();
    return nullptr;
}
