/*
 * Tests the Menu singleton's four menus and their items, and how the main window shows them. It
 * also checks that Edit items act on the focused search field, by mouse, shortcut or keyboard, and
 * that Ctrl+Q ends the event loop. Each test opens its own Session with a fake viewer, while the
 * Menu instance outlives every session. Tests that send typed keys first activate the window.
 */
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

    // Where a key goes: to the open menu, else to the focused control.
    static QWidget *keyTarget()
    {
        // An open popup menu takes the keys ahead of the focused widget.
        QWidget *popup = QApplication::activePopupWidget();
        return popup ? popup : QApplication::focusWidget();
    }

    // Typed keys reach a window once it is active. On X a window manager activates a new window;
    // without one, nothing does until the user clicks it.
    static bool activated(QWidget *window)
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    static void pressAlt(QWidget *target)
    {
        // The release carries AltModifier, as a real Alt release does; a bare Alt tap moves focus
        // to the menu bar.
        QTest::keyPress(target, Qt::Key_Alt);
        QTest::keyRelease(target, Qt::Key_Alt, Qt::AltModifier);
    }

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
        // Exactly one item may carry QuitRole.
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
        // instance() returns the same object on every call.
        QCOMPARE(&Menu::instance(), first);
        {
            Session session(Session::Viewer::Fake);
            QList<QAction *> shown = session.windows.mainWindow()->menuBar()->actions();
            // The bar shows the Menu's own menu actions in the same order, not copies.
            QCOMPARE(shown.size(), 4);
            for (int i = 0; i < 4; ++i)
                QCOMPARE(shown[i], first->menus()[i]->menuAction());
        }
        // Closing the window left the menus alone, and a new window shows them again.
        QCOMPARE(first->menus().size(), 4);
        // The File menu still has its two actions after the session is gone.
        QCOMPARE(first->menus()[1]->actions().size(), 2);
        Session again(Session::Viewer::Fake);
        QCOMPARE(again.windows.mainWindow()->menuBar()->actions().size(), 4);
    }

    void itemsWithoutTextTakeNoRoom()
    {
        Session session(Session::Viewer::Fake);
        QMenuBar *bar = session.windows.mainWindow()->menuBar();
        const Menu &menu = Menu::instance();
        // A shown title takes space on the bar; a hidden one takes none.
        QVERIFY(!bar->actionGeometry(menu.item(QStringLiteral("UntitledMenu2"))).isEmpty());
        for (const char *name : {"UntitledMenu3", "UntitledMenu4"})
            QVERIFY2(bar->actionGeometry(menu.item(QLatin1String(name))).isEmpty(), name);
        // In File and Edit, an item takes no room exactly when it is untitled and not a separator.
        // The untitled separator still takes its row.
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
        QVERIFY(activated(window));
        const Menu &menu = Menu::instance();
        QLineEdit *field = window->SearchField1();
        field->setFocus();
        // Paste is enabled while the search field has focus.
        QVERIFY(menu.item(QStringLiteral("EditPaste"))->isEnabled());

        QGuiApplication::clipboard()->setText(QStringLiteral("json"));
        menu.item(QStringLiteral("EditPaste"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("json"));
        QCOMPARE(window->languageList()->count(), 12);
        field->selectAll();
        menu.item(QStringLiteral("EditCut"))->trigger();
        QVERIFY(field->text().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("json"));
        // Undo reverses the cut and brings the text back.
        menu.item(QStringLiteral("EditUndo"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("json"));
        // Clear removes the selection, and without one it leaves the text alone.
        field->setCursorPosition(0);
        menu.item(QStringLiteral("EditClear"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("json"));
        // Selecting 2 characters from position 1 of "json" picks "so", and Clear leaves "jn".
        field->setSelection(1, 2);
        menu.item(QStringLiteral("EditClear"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("jn"));

        // With focus off the field, every edit item is disabled; Quit does not depend on focus.
        window->languageList()->setFocus();
        for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"})
            QVERIFY2(!menu.item(QLatin1String(name))->isEnabled(), name);
        QVERIFY(menu.item(QStringLiteral("FileQuit"))->isEnabled());
    }

    void editItemsFollowTheSearchFieldWhileTheMenusAreWorkedByKeyboard()
    {
        Session session(Session::Viewer::Fake);
        WinQuorl *window = session.windows.mainWindow();
        QVERIFY(activated(window));
        const Menu &menu = Menu::instance();
        QLineEdit *field = window->SearchField1();
        QTest::keyClicks(field, QStringLiteral("json"));
        field->selectAll();

        pressAlt(field);
        // Alt alone puts focus on the menu bar rather than opening a menu.
        QCOMPARE(QApplication::focusWidget(), window->menuBar());
        QTest::keyClick(keyTarget(), Qt::Key_Down);
        QTest::keyClick(keyTarget(), Qt::Key_Right);
        QCOMPARE(QApplication::activePopupWidget(), menu.menus()[2]);
        // The edit items keep following the search field while the Edit popup has focus.
        for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"})
            QVERIFY2(menu.item(QLatin1String(name))->isEnabled(), name);

        // Clearing the clipboard first means only the triggered Copy can put "json" back.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(keyTarget(), Qt::Key_Down);
        QTest::keyClick(keyTarget(), Qt::Key_Down);
        // The two Downs must land on Copy before Return triggers it.
        QCOMPARE(menu.menus()[2]->activeAction(), menu.item(QStringLiteral("EditCopy")));
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        // QTRY waits for events to be processed, in case the copy is done only after the menu
        // closes.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("json"));
        // Closing the menu returns focus to the field with its selection intact.
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectedText(), QStringLiteral("json"));
    }

    void lettersTypedAfterEscapeReachTheSearchField_data()
    {
        // Each step is "Alt", "Down", "Right" or "click", applied in order.
        QTest::addColumn<QString>("opening");
        QTest::newRow("menu bar taken with Alt") << "Alt";
        QTest::newRow("menu opened with Alt and Down") << "Alt Down";
        QTest::newRow("menu opened with Alt, Down and Right") << "Alt Down Right";
        QTest::newRow("menu opened with a click") << "click";
    }

    void lettersTypedAfterEscapeReachTheSearchField()
    {
        QFETCH(QString, opening);
        Session session(Session::Viewer::Fake);
        WinQuorl *window = session.windows.mainWindow();
        QVERIFY(activated(window));
        QLineEdit *field = window->SearchField1();
        QTest::keyClicks(field, QStringLiteral("js"));

        QMenuBar *bar = window->menuBar();
        const QStringList steps = opening.split(' ');
        for (const QString &step : steps) {
            if (step == QLatin1String("Alt"))
                pressAlt(keyTarget());
            else if (step == QLatin1String("click"))
                QTest::mouseClick(bar, Qt::LeftButton, {},
                                  bar->actionGeometry(Menu::instance().item(QStringLiteral("UntitledMenu0"))).center());
            else
                QTest::keyClick(keyTarget(), step == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Right);
        }
        // Before Escape the keys must be going somewhere other than the field, or the test would
        // prove nothing.
        QVERIFY(keyTarget() != field);
        // One Escape must close whatever was opened and hand keys back to the field, so "on" after
        // "js" makes "json".
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QTest::keyClicks(keyTarget(), QStringLiteral("on"));
        QCOMPARE(field->text(), QStringLiteral("json"));
        QCOMPARE(window->languageList()->count(), 12);
    }

    void ctrlQEndsTheEventLoopWithZero()
    {
        Session session(Session::Viewer::Fake);
        WinQuorl *window = session.windows.mainWindow();
        QVERIFY(activated(window));
        // A zero-delay timer sends Ctrl+Q only once exec() is running, so the quit reaches a live
        // event loop.
        QTimer::singleShot(0, window,
                           [window] { QTest::keyClick(window->SearchField1(), Qt::Key_Q, Qt::ControlModifier); });
        QTimer failsafe;
        // If Ctrl+Q does not end the loop, this ends it with 99 after 10 seconds, so the
        // comparison fails instead of hanging.
        failsafe.callOnTimeout([] { QCoreApplication::exit(99); });
        failsafe.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

// The full widget main, unlike the GUI-less mains of the other tests, because these tests create
// windows and menus.
QTEST_MAIN(tst_Menu)
#include "tst_Menu.moc"
