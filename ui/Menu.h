#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenu;

// The application's one menu bar: four top-level menus ("", "File", "Edit", "") and their items,
// built once on first use. Each action's object name is its item name. The menus are not owned by
// any window, so every window that shows them can be closed without taking them along.
class Menu
{
public:
    static Menu &instance();

    const QList<QMenu *> &menus() const { return m_menus; }
    QAction *item(const QString &name) const;

private:
    Menu();

    void UntitledMenu3();
    void UntitledMenu2();
    void UntitledMenu0();
    void UntitledMenu4();

    QMenu *addMenu(const QString &name, const QString &text);
    QAction *addItem(QMenu *menu, const QString &name, const QString &text, const QString &shortcut);

    QList<QMenu *> m_menus;
};
