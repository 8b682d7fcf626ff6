#include "Menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

// Nothing answers an item without text, and shown it would draw as a blank, clickable gap: it keeps
// its name but is neither shown nor enabled.
void hideIfBlank(QAction *item)
{
    if (item->text().isEmpty()) {
        item->setVisible(false);
        item->setEnabled(false);
    }
}

} // namespace

Menu &Menu::instance()
{
    // Lives until the process ends: windows come and go, the bar's items stay the same objects.
    static Menu *const shared = new Menu;
    return *shared;
}

Menu::Menu()
{
    UntitledMenu3();
    UntitledMenu2();
    UntitledMenu0();
    UntitledMenu4();
}

QMenu *Menu::addMenu(const QString &name, const QString &text)
{
    auto *menu = new QMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    hideIfBlank(menu->menuAction());
    m_menus.append(menu);
    return menu;
}

QAction *Menu::addItem(QMenu *menu, const QString &name, const QString &text, const QString &shortcut)
{
    auto *action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(QKeySequence(shortcut));
    hideIfBlank(action);
    return action;
}

void Menu::UntitledMenu3()
{
    addMenu(QStringLiteral("UntitledMenu3"), QString());
}

void Menu::UntitledMenu2()
{
    QMenu *file = addMenu(QStringLiteral("UntitledMenu2"), QStringLiteral("File"));
    QAction *quit = addItem(file, QStringLiteral("FileQuit"), QStringLiteral("Quit"), QStringLiteral("Ctrl+Q"));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
    addItem(file, QStringLiteral("UntitledMenu7"), QString(), QString());
}

void Menu::UntitledMenu0()
{
    QMenu *edit = addMenu(QStringLiteral("UntitledMenu0"), QStringLiteral("Edit"));
    addItem(edit, QStringLiteral("EditUndo"), QStringLiteral("Undo"), QStringLiteral("Ctrl+Z"));
    edit->addSeparator()->setObjectName(QStringLiteral("UntitledMenu1"));
    addItem(edit, QStringLiteral("EditCut"), QStringLiteral("Cut"), QStringLiteral("Ctrl+X"));
    addItem(edit, QStringLiteral("EditCopy"), QStringLiteral("Copy"), QStringLiteral("Ctrl+C"));
    addItem(edit, QStringLiteral("EditPaste"), QStringLiteral("Paste"), QStringLiteral("Ctrl+V"));
    addItem(edit, QStringLiteral("EditClear"), QStringLiteral("Clear"), QString());
    addItem(edit, QStringLiteral("UntitledMenu6"), QString(), QString());
    addItem(edit, QStringLiteral("UntitledMenu5"), QString(), QString())->setMenuRole(QAction::ApplicationSpecificRole);
}

void Menu::UntitledMenu4()
{
    addMenu(QStringLiteral("UntitledMenu4"), QString());
}

QAction *Menu::item(const QString &name) const
{
    for (QMenu *menu : m_menus) {
        if (menu->objectName() == name)
            return menu->menuAction();
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            if (action->objectName() == name)
                return action;
        }
    }
    return nullptr;
}
