#include "Menu.h"
#include "Session.h"
#include "WinQuorl.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

class tst_Menu : public QObject
{
    Q_OBJECT

private slots:
    void structure()
    {
        const Menu &menu = Menu::instance();
        QStringList menus;
        for (const QMenu *m : menu.menus())
            menus << m->objectName() + '|' + m->title() + '|' + (m->menuAction()->isVisible() ? "shown" : "hidden");
        QCOMPARE(menus, (QStringList{"UntitledMenu3||hidden", "UntitledMenu2|File|shown", "UntitledMenu0|Edit|shown",
                                     "UntitledMenu4||hidden"}));

        QStringList items;
        for (const QMenu *m : menu.menus()) {
            for (const QAction *a : m->actions()) {
                items << QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(m->objectName(), a->objectName(), a->isSeparator() ? QStringLiteral("-") : a->text(),
                                  a->shortcut().toString(), a->isVisible() ? "shown" : "hidden");
            }
        }
        QCOMPARE(items, (QStringList{
                            "UntitledMenu2|FileQuit|Quit|Ctrl+Q|shown",
                            "UntitledMenu2|UntitledMenu7|||hidden",
                            "UntitledMenu0|EditUndo|Undo|Ctrl+Z|shown",
                            "UntitledMenu0|UntitledMenu1|-||shown",
                            "UntitledMenu0|EditCut|Cut|Ctrl+X|shown",
                            "UntitledMenu0|EditCopy|Copy|Ctrl+C|shown",
                            "UntitledMenu0|EditPaste|Paste|Ctrl+V|shown",
                            "UntitledMenu0|EditClear|Clear||shown",
                            "UntitledMenu0|UntitledMenu6|||hidden",
                            "UntitledMenu0|UntitledMenu5|||hidden",
                        }));
        int quitItems = 0;
        for (const QMenu *m : menu.menus()) {
            for (const QAction *a : m->actions())
                quitItems += a->menuRole() == QAction::QuitRole;
        }
        QCOMPARE(quitItems, 1);
        QCOMPARE(menu.item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
        QCOMPARE(menu.item(QStringLiteral("UntitledMenu5"))->menuRole(), QAction::ApplicationSpecificRole);
        QVERIFY(!menu.item(QStringLiteral("EditSelectAll")));
        // Nothing answers the items without text.
        for (const char *name : {"UntitledMenu3", "UntitledMenu4", "UntitledMenu7", "UntitledMenu6", "UntitledMenu5"})
            QVERIFY2(!menu.item(QLatin1String(name))->isEnabled(), name);
    }

    void theMainWindowShowsTheOneInstance()
    {
        const Menu *first = &Menu::instance();
        QCOMPARE(&Menu::instance(), first);
        {
            Session session(Session::Viewer::Fake);
            QList<QAction *> shown = session.windows.mainWindow()->menuBar()->actions();
            QCOMPARE(shown.size(), 4);
            for (int i = 0; i < 4; ++i)
                QCOMPARE(shown[i], first->menus()[i]->menuAction());
        }
        // Closing the window left the menus alone, and a new window shows them again.
        QCOMPARE(first->menus().size(), 4);
        QCOMPARE(first->menus()[1]->actions().size(), 2);
        Session again(Session::Viewer::Fake);
        QCOMPARE(again.windows.mainWindow()->menuBar()->actions().size(), 4);
    }

    void itemsWithoutTextTakeNoRoom()
    {
        Session session(Session::Viewer::Fake);
        QMenuBar *bar = session.windows.mainWindow()->menuBar();
        const Menu &menu = Menu::instance();
        QVERIFY(!bar->actionGeometry(menu.item(QStringLiteral("UntitledMenu2"))).isEmpty());
        for (const char *name : {"UntitledMenu3", "UntitledMenu4"})
            QVERIFY2(bar->actionGeometry(menu.item(QLatin1String(name))).isEmpty(), name);
        for (const QMenu *m : {menu.menus()[1], menu.menus()[2]}) {
            for (QAction *item : m->actions())
                QCOMPARE(m->actionGeometry(item).isEmpty(),
                         item->objectName().startsWith(QLatin1String("Untitled")) && !item->isSeparator());
        }
    }

    void editItemsActOnTheFocusedSearchField()
    {
        Session session(Session::Viewer::Fake);
        WinQuorl *window = session.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const Menu &menu = Menu::instance();
        QLineEdit *field = window->SearchField1();
        field->setFocus();
        QVERIFY(menu.item(QStringLiteral("EditPaste"))->isEnabled());

        QGuiApplication::clipboard()->setText(QStringLiteral("json"));
        menu.item(QStringLiteral("EditPaste"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("json"));
        QCOMPARE(window->languageList()->count(), 12);
        field->selectAll();
        menu.item(QStringLiteral("EditCut"))->trigger();
        QVERIFY(field->text().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("json"));
        menu.item(QStringLiteral("EditUndo"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("json"));
        // Clear removes the selection, and without one it leaves the text alone.
        field->setCursorPosition(0);
        menu.item(QStringLiteral("EditClear"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("json"));
        field->setSelection(1, 2);
        menu.item(QStringLiteral("EditClear"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("jn"));

        window->languageList()->setFocus();
        for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"})
            QVERIFY2(!menu.item(QLatin1String(name))->isEnabled(), name);
        QVERIFY(menu.item(QStringLiteral("FileQuit"))->isEnabled());
    }

    void ctrlQEndsTheEventLoopWithZero()
    {
        Session session(Session::Viewer::Fake);
        WinQuorl *window = session.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTimer::singleShot(0, window,
                           [window] { QTest::keyClick(window->SearchField1(), Qt::Key_Q, Qt::ControlModifier); });
        QTimer failsafe;
        failsafe.callOnTimeout([] { QCoreApplication::exit(99); });
        failsafe.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

QTEST_MAIN(tst_Menu)
#include "tst_Menu.moc"
