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
            menus << m->objectName() + '|' + m->title();
        QCOMPARE(menus, (QStringList{"UntitledMenu3|", "UntitledMenu2|File", "UntitledMenu0|Edit", "UntitledMenu4|"}));

        QStringList items;
        for (const QMenu *m : menu.menus()) {
            for (const QAction *a : m->actions()) {
                items << QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(m->objectName(), a->objectName(), a->isSeparator() ? QStringLiteral("-") : a->text(),
                                  a->shortcut().toString(), a->isVisible() ? "visible" : "hidden");
            }
        }
        QCOMPARE(items, (QStringList{
                            "UntitledMenu2|FileQuit|Quit|Ctrl+Q|visible",
                            "UntitledMenu2|UntitledMenu7|||visible",
                            "UntitledMenu0|EditUndo|Undo|Ctrl+Z|visible",
                            "UntitledMenu0|UntitledMenu1|-||visible",
                            "UntitledMenu0|EditCut|Cut|Ctrl+X|visible",
                            "UntitledMenu0|EditCopy|Copy|Ctrl+C|visible",
                            "UntitledMenu0|EditPaste|Paste|Ctrl+V|visible",
                            "UntitledMenu0|EditClear|Clear||visible",
                            "UntitledMenu0|UntitledMenu6|||visible",
                            "UntitledMenu0|UntitledMenu5|||visible",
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
        for (const char *name : {"UntitledMenu7", "UntitledMenu6", "UntitledMenu5"})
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
        field->selectAll();
        menu.item(QStringLiteral("EditClear"))->trigger();
        QVERIFY(field->text().isEmpty());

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
