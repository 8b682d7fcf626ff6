/*
 * Runs Qt Test checks against the palette window WinQuorl: its sizes, control geometry, focus and
 * Tab order, search results, category lists, and where a chosen page is sent. Before every test,
 * and every data row, init builds a new Session and waits for its main window to show. cleanup
 * destroys that Session again, so each test starts from an empty palette. Tests drive the palette
 * with synthetic clicks and keys, then read what the session recorded in pelk, fakeViewers and
 * windows. BrowserCatcher, MessageLog and EnvironmentVariable objects live only for one test's
 * scope; they catch browser launches, catch log lines, or set the environment for the real viewer.
 */
#include "EnvironmentVariable.h"
#include "Menu.h"
#include "MessageLog.h"
#include "Session.h"
#include "winPref.h"
#include "WinQuorl.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace {

// Returns each item's text in row order, so one comparison against an expected list checks both
// the count and the order; an empty list gives an empty QStringList.
QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Measures the central widget rather than the frame, so window decorations never enter the
// compared sizes; setContentSize in the tests works on the same measure.
QSize contentSize(const WinQuorl *window)
{
    return window->centralWidget()->size();
}

// A left click on Label1, which the tests show toggles the width between 186 and 506 and flips the
// label's text between "<" and ">".
void clickLabel(WinQuorl *window)
{
    QTest::mouseClick(window->Label1(), Qt::LeftButton);
}

// Typed keys reach a window once it is active. On X a window manager activates a new window;
// without one, nothing does until the user clicks it.
bool activated(QWidget *window)
{
    // activateWindow only asks for activation; qWaitForWindowActive waits up to its default
    // timeout and returns false if that never happens, which the callers QVERIFY.
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The visible messages that tell of a page shown nowhere: the one, or null.
QMessageBox *shownNowhere()
{
    // Returns null both when no such message is visible and when two are, so
    // QTRY_VERIFY(shownNowhere()) fails if a second box appears instead of the first being reused;
    // qobject_cast also gives null if the named window is no QMessageBox.
    QMessageBox *found = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("pageNotShownMessage") && window->isVisible()) {
            if (found)
                return nullptr;
            found = qobject_cast<QMessageBox *>(window);
        }
    }
    return found;
}

} // namespace

// QtTest runs every private slot as a test, except init and cleanup, which it calls around each
// test function and each data row.
class tst_WinQuorl : public QObject
{
    Q_OBJECT

    std::unique_ptr<Session> session;
    // Owned by the session, so it dangles once the session is reset; a test that builds a new
    // session must take the new main window again.
    WinQuorl *window = nullptr;

private slots:
    void init()
    {
        // The fake viewer kind lets tests count the viewer windows made and read each one's loads
        // through session->fakeViewers instead of starting a real engine.
        session = std::make_unique<Session>(Session::Viewer::Fake);
        window = session->windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    // Destroying the Session takes its windows down; reset on an already empty pointer, as after
    // endingWithTheFocusInTheSearchField, does nothing.
    void cleanup() { session.reset(); }

    void startsAsAnEmptyPalette()
    {
        QCOMPARE(window->objectName(), QStringLiteral("WinQuorl"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Zandrel"));
        QCOMPARE(contentSize(window), QSize(186, 344));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window->SearchField1()->text().isEmpty());
        QCOMPARE(window->languageList()->count(), 0);
        QCOMPARE(window->MenuBox()->count(), 0);
        QCOMPARE(window->Label1()->text(), QStringLiteral("<"));
        // Before activation this is only the widget meant to get the focus; the check after
        // activated() confirms the application focus really lands there.
        QCOMPARE(window->focusWidget(), window->SearchField1());
        QVERIFY(activated(window));
        QCOMPARE(QApplication::focusWidget(), window->SearchField1());
        // The build made the window once; asking again gives the same one.
        QCOMPARE(session->windows.mainWindow(), window);
    }

    // Each row gives one control's geometry at the compact width and after one label click.
    // Widening adds 320 to both the window width (186 to 506) and every x: languageList goes from
    // 0 to 320, APIBut from -320 to 0. Controls at negative x lie left of the visible area.
    void controlsSitWhereStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("compact");
        QTest::addColumn<QRect>("widened");
        QTest::newRow("languageList") << "languageList" << QRect(0, 32, 185, 312) << QRect(320, 32, 185, 312);
        QTest::newRow("PrefBut") << "PrefBut" << QRect(-61, 6, 41, 20) << QRect(259, 6, 41, 20);
        QTest::newRow("APIBut") << "APIBut" << QRect(-320, 6, 55, 24) << QRect(0, 6, 55, 24);
        QTest::newRow("ResourcesBut") << "ResourcesBut" << QRect(-211, 6, 90, 24) << QRect(109, 6, 90, 24);
        QTest::newRow("TopicsBut") << "TopicsBut" << QRect(-272, 6, 69, 25) << QRect(48, 6, 69, 25);
        QTest::newRow("MenuBox") << "MenuBox" << QRect(-320, 32, 300, 314) << QRect(0, 32, 300, 314);
        QTest::newRow("SearchField1") << "SearchField1" << QRect(24, 0, 155, 32) << QRect(344, 0, 155, 32);
        QTest::newRow("Label1") << "Label1" << QRect(3, 5, 20, 18) << QRect(323, 5, 20, 18);
        QTest::newRow("startBut") << "startBut" << QRect(-126, 6, 58, 25) << QRect(194, 6, 58, 25);
    }

    void controlsSitWhereStored()
    {
        QFETCH(QString, name);
        QFETCH(QRect, compact);
        QFETCH(QRect, widened);
        // Looked up by objectName, so renaming a control breaks this lookup and the rows above.
        auto *control = window->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), compact);
        clickLabel(window);
        QCOMPARE(contentSize(window), QSize(506, 344));
        QCOMPARE(control->geometry(), widened);
    }

    void tabOrderFollowsTheStoredNumbers()
    {
        // The chain itself, whichever controls take the focus at the window's present width.
        const QStringList stored = {"languageList", "PrefBut",      "APIBut", "ResourcesBut", "TopicsBut",
                                    "MenuBox",      "SearchField1", "Label1", "startBut"};
        // The focus chain also holds widgets that are not listed, so only listed names are kept;
        // Qt's chain is circular, so the walk ends back at languageList.
        QStringList chain;
        QWidget *w = window->languageList();
        do {
            if (stored.contains(w->objectName()))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != window->languageList());
        QCOMPARE(chain, stored);
    }

    // Columns are the width to reach, whether to reach it by the label or by setContentSize, and
    // the expected Tab cycle. At 246 the controls move right by the 60 added pixels, as
    // resizingByHandMovesControlsWithTheirEdges checks: PrefBut spans -1 to 40 and MenuBox -260 to
    // 40, so part of each shows, while startBut ends at -8 and stays out of the cycle.
    void tabReachesOnlyControlsInSight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("byLabel");
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("compact") << 186 << false << QStringList{"languageList", "SearchField1"};
        QTest::newRow("widened") << 506 << true
                                 << QStringList{"startBut",     "languageList", "PrefBut", "APIBut",
                                                "ResourcesBut", "TopicsBut",    "MenuBox", "SearchField1"};
        QTest::newRow("widened by hand to the pane's right end")
            << 246 << false << QStringList{"languageList", "PrefBut", "MenuBox", "SearchField1"};
    }

    void tabReachesOnlyControlsInSight()
    {
        QFETCH(int, width);
        QFETCH(bool, byLabel);
        QFETCH(QStringList, cycle);
        // Activation puts the focus in SearchField1, where every cycle starts; the cycles end back
        // in it, which shows that they close.
        QVERIFY(activated(window));
        if (byLabel)
            clickLabel(window);
        else
            window->setContentSize({width, 344});
        QCOMPARE(contentSize(window).width(), width);
        QStringList reached;
        for (qsizetype i = 0; i < cycle.size(); ++i) {
            // Tab is sent to whatever holds the focus now, so each press moves on from the last
            // landing rather than from a fixed widget.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, cycle);
    }

    // The window is widened, the focus is put on startBut, and then the window is collapsed again,
    // which moves startBut out of sight.
    void aPaneControlGoingOutOfSightHandsTheFocusToTheSearchField()
    {
        QVERIFY(activated(window));
        clickLabel(window);
        window->startBut()->setFocus();
        QCOMPARE(QApplication::focusWidget(), window->startBut());
        clickLabel(window);
        QCOMPARE(QApplication::focusWidget(), window->SearchField1());
        // Space, pressed now, goes to the field and presses nothing unseen.
        QSignalSpy pressed(window->startBut(), &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(window->SearchField1()->text(), QStringLiteral(" "));
    }

    // Lowercase input matches capitalised names, and pelk->wChars follows the field's text.
    // Backspacing from "jsonS" to "json" widens the results to 12 rows; an empty field lists
    // nothing rather than every entry.
    void typingListsMatchesAndClearingEmpties()
    {
        QTest::keyClicks(window->SearchField1(), QStringLiteral("jsonS"));
        QCOMPARE(rows(window->languageList()), (QStringList{"JSONSchemaDocument", "JSONSchemaValidator"}));
        QCOMPARE(session->pelk->wChars, QStringLiteral("jsonS"));
        QTest::keyClick(window->SearchField1(), Qt::Key_Backspace);
        QCOMPARE(window->languageList()->count(), 12);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window->SearchField1(), Qt::Key_Backspace);
        QCOMPARE(window->languageList()->count(), 0);
        QVERIFY(session->pelk->wChars.isEmpty());
    }

    // Each row gives a button's objectName, and the row count and first and last row text that
    // pressing it leaves in MenuBox.
    void categoryButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("Start") << "startBut" << 9 << "Introduction"
                               << "Debugging";
        QTest::newRow("Topics") << "TopicsBut" << 170 << "________  Advanced features"
                                << "VavaScript functions";
        QTest::newRow("Resources") << "ResourcesBut" << 15 << "API 2 guidelines"
                                   << "End User License Agreement";
        QTest::newRow("API") << "APIBut" << 24 << "Language"
                             << "Vava Cloud";
    }

    void categoryButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        auto *pressed = window->findChild<QPushButton *>(button);
        // Two presses must give the same list, which shows that a press replaces MenuBox's rows
        // instead of appending to them.
        for (int press = 0; press < 2; ++press) {
            pressed->click();
            const QStringList listed = rows(window->MenuBox());
            QCOMPARE(listed.size(), count);
            QCOMPARE(listed.first(), first);
            QCOMPARE(listed.last(), last);
        }
        // Category buttons leave languageList empty and the window compact.
        QCOMPARE(window->languageList()->count(), 0);
        QCOMPARE(contentSize(window), QSize(186, 344));
    }

    // Titles are compared exactly, doubled and trailing blanks included; the negative checks show
    // that some plausible titles are not listed in these forms.
    void theApiListShowsTitlesAsStored()
    {
        window->APIBut()->click();
        const QStringList listed = rows(window->MenuBox());
        QVERIFY(listed.contains(QStringLiteral("Databases  ")));
        QVERIFY(listed.contains(QStringLiteral("Tex  t")));
        QVERIFY(!listed.contains(QStringLiteral("Data types")));
        QVERIFY(!listed.contains(QStringLiteral("Mobile  ")));
    }

    void choosingARowLooksItUp()
    {
        QTest::keyClicks(window->SearchField1(), QStringLiteral("abs"));
        // Selecting the first match makes the first viewer, which loads the Abs link twice.
        window->languageList()->setCurrentRow(0);
        QCOMPARE(session->fakeViewers->made, 1);
        const QString abs = session->pelk->links.lookup(u"Abs", QString());
        QCOMPARE(session->fakeViewers->last->loads, (QStringList{abs, abs}));
        QCOMPARE(window->languageList()->currentRow(), 0);
        QCOMPARE(window->SearchField1()->text(), QStringLiteral("abs"));

        // The same row again changes no selection and raises nothing.
        QTest::mouseClick(window->languageList()->viewport(), Qt::LeftButton, {},
                          window->languageList()->visualItemRect(window->languageList()->item(0)).center());
        // The click leaves the current row unchanged, so no second lookup adds a load.
        QCOMPARE(session->fakeViewers->last->loads.size(), 2);
    }

    // Header rows of underscores and blanks are looked up as they stand in linksMisc; the link
    // ends in a topics index page.
    void aHeaderRowIsLookedUpWithItsUnderscoresAndBlanks()
    {
        window->TopicsBut()->click();
        window->MenuBox()->setCurrentRow(0);
        QCOMPARE(session->pelk->wLink, session->pelk->linksMisc.lookup(u"________  Advanced features", QString()));
        QVERIFY(session->pelk->wLink.endsWith(QLatin1String("/topics/advanced_features/index.html")));
        // Listing again empties the list; the empty selection looks nothing up.
        const QString before = session->pelk->wLink;
        // A new category list clears the selection; that empty selection must change neither wLink
        // nor the viewer's two loads.
        window->startBut()->click();
        QCOMPARE(session->pelk->wLink, before);
        QCOMPARE(session->fakeViewers->last->loads.size(), 2);
    }

    // With the focus in the list, Down moves from row 0 to row 1, JSONArray; the page comes from
    // linksEin, not from links as the Abs lookups do.
    void keyboardSelectionLooksUpLikeAClick()
    {
        QTest::keyClicks(window->SearchField1(), QStringLiteral("json"));
        window->languageList()->setFocus();
        window->languageList()->setCurrentRow(0);
        QTest::keyClick(window->languageList(), Qt::Key_Down);
        QCOMPARE(window->languageList()->currentItem()->text(), QStringLiteral("JSONArray"));
        QVERIFY(session->pelk->wLink.endsWith(QLatin1String("/index.html")));
        QCOMPARE(session->fakeViewers->last->loads.last(), session->pelk->linksEin.lookup(u"JSONArray", QString()));
    }

    // The first wordLook makes the viewer with two loads, and the second reuses it with one more
    // load, for three. The size the user gave stays, and the window stays visible.
    void theViewerWindowIsMadeOnceWhileOpen()
    {
        session->pelk->wordLook(QStringLiteral("Abs"));
        QPointer<FakeViewer> first = session->fakeViewers->last;
        first->resize(300, 200);
        session->pelk->wordLook(QStringLiteral("Acos"));
        QCOMPARE(session->fakeViewers->made, 1);
        QCOMPARE(first->loads.size(), 3);
        QCOMPARE(first->size(), QSize(300, 200));
        QVERIFY(first->isVisible());

        // close deletes the viewer later, so the QPointer is polled until null; the next lookup
        // then makes a second window with two loads, at 628x774 rather than the old 300x200.
        first->close();
        QTRY_VERIFY(!first);
        session->pelk->wordLook(QStringLiteral("Acos"));
        QCOMPARE(session->fakeViewers->made, 2);
        QCOMPARE(session->fakeViewers->last->loads.size(), 2);
        QCOMPARE(session->fakeViewers->last->size(), QSize(628, 774));
    }

    // The viewer already exists from the first lookup; with showDocQuorl false the Acos page goes
    // only to the browser, as its URL string, and the viewer's count and loads stay unchanged.
    void browserModeLeavesTheViewerAlone()
    {
        BrowserCatcher browser;
        session->pelk->wordLook(QStringLiteral("Abs"));
        session->pelk->showDocQuorl = false;
        session->pelk->wordLook(QStringLiteral("Acos"));
        const QString acos = session->pelk->links.lookup(u"Acos", QString());
        QTRY_COMPARE(browser.opened(), QStringList{QUrl(acos).toString()});
        QCOMPARE(session->fakeViewers->made, 1);
        QCOMPARE(session->fakeViewers->last->loads.size(), 2);
    }

    // Typing starts the viewer's readying, which ends on its own without making a viewer or
    // showing any other top-level window.
    void aPauseInTypingMakesNoWindow()
    {
        QTest::keyClicks(window->SearchField1(), QStringLiteral("ab"));
        QVERIFY(session->windows.viewerReadying());
        QTRY_VERIFY(!session->windows.viewerReadying());
        QCOMPARE(session->fakeViewers->made, 0);
        for (QWidget *other : QApplication::topLevelWidgets())
            QVERIFY2(other == window || !other->isVisible(), qPrintable(other->objectName()));

        // The first choice makes the window, which loads as any first window does.
        QTest::keyClick(window->SearchField1(), Qt::Key_S);
        window->languageList()->setCurrentRow(0);
        QCOMPARE(session->fakeViewers->made, 1);
        const QString abs = session->pelk->links.lookup(u"Abs", QString());
        QCOMPARE(session->fakeViewers->last->loads, (QStringList{abs, abs}));
    }

    // With pages going to the browser, typing readies nothing; once showDocQuorl is true again,
    // any further text change, even a Backspace, starts readying.
    void typingReadiesTheViewerOnlyWhilePagesGoToIt()
    {
        session->pelk->showDocQuorl = false;
        QTest::keyClicks(window->SearchField1(), QStringLiteral("abs"));
        QVERIFY(!session->windows.viewerReadying());

        // Back in viewer mode, the next letter readies it.
        session->pelk->showDocQuorl = true;
        QTest::keyClick(window->SearchField1(), Qt::Key_Backspace);
        QVERIFY(session->windows.viewerReadying());
        QTRY_VERIFY(!session->windows.viewerReadying());
        QCOMPARE(session->fakeViewers->made, 0);
    }

    // Asking for the preferences window before typing means no click is needed to reach its radio
    // buttons.
    void choosingTheBrowserStopsTheReadyingAtOnce()
    {
        winPref *preferences = session->windows.preferencesWindow();
        QTest::keyClicks(window->SearchField1(), QStringLiteral("ab"));
        QVERIFY(session->windows.viewerReadying());
        // Checked right away and not polled: picking the browser stops readying within the click
        // itself.
        QTest::mouseClick(preferences->RadioDefault(), Qt::LeftButton);
        QVERIFY(!session->pelk->showDocQuorl);
        QVERIFY(!session->windows.viewerReadying());
        // Choosing the viewer again readies nothing by itself.
        QTest::mouseClick(preferences->RadioPelk(), Qt::LeftButton);
        QVERIFY(session->pelk->showDocQuorl);
        QVERIFY(!session->windows.viewerReadying());
    }

    // Deleting the palette is deferred, so the QPointer is polled; readying must be over once it
    // is gone.
    void closingThePaletteStopsTheReadyingAtOnce()
    {
        QTest::keyClicks(window->SearchField1(), QStringLiteral("ab"));
        QVERIFY(session->windows.viewerReadying());
        QPointer<WinQuorl> palette = window;
        palette->close();
        QTRY_VERIFY(!palette);
        QVERIFY(!session->windows.viewerReadying());
    }

    // A choice made during readying makes the viewer at once, with the usual two loads; readying
    // still ends later on its own.
    void aChoiceBeforeThePauseMakesTheWindowAsBefore()
    {
        QTest::keyClicks(window->SearchField1(), QStringLiteral("abs"));
        window->languageList()->setCurrentRow(0);
        QCOMPARE(session->fakeViewers->made, 1);
        QCOMPARE(session->fakeViewers->last->loads.size(), 2);
        QTRY_VERIFY(!session->windows.viewerReadying());
    }

    // Columns are the exit status BrowserCatcher reports, how its launcher behaves, and how long
    // it runs, in seconds; the no-launcher row is added only on the offscreen platform.
    void aBrowserThatFailsLeavesThePageToTheViewer_data()
    {
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<BrowserCatcher::Launcher>("launcher");
        QTest::addColumn<int>("runningSeconds");
        QTest::newRow("launcher fails") << 1 << BrowserCatcher::Launcher::Runs << 0;
        QTest::newRow("launcher fails within the hand-off time") << 1 << BrowserCatcher::Launcher::Runs << 1;
        QTest::newRow("no browser installed") << 3 << BrowserCatcher::Launcher::Runs << 0;
        QTest::newRow("launcher does not start") << 0 << BrowserCatcher::Launcher::CannotStart << 0;
        // Qt's own hand-off serves then; on this platform it opens nothing.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QTest::newRow("no launcher") << 0 << BrowserCatcher::Launcher::Absent << 0;
    }

    void aBrowserThatFailsLeavesThePageToTheViewer()
    {
        QFETCH(int, exitStatus);
        QFETCH(BrowserCatcher::Launcher, launcher);
        QFETCH(int, runningSeconds);
        BrowserCatcher browser(exitStatus, launcher, std::chrono::seconds(runningSeconds));
        session->pelk->showDocQuorl = false;
        // ignoreMessage also fails the test if this warning never comes, so each row checks that
        // the fallback is announced.
        QTest::ignoreMessage(QtWarningMsg, "no web browser could be started; the page opens in the viewer");
        session->pelk->wordLook(QStringLiteral("Abs"));
        const QString abs = session->pelk->links.lookup(u"Abs", QString());
        // The viewer is made only after the launch has failed, so the check is polled; it then
        // loads the Abs page twice and shows.
        QTRY_VERIFY(session->fakeViewers->last);
        QCOMPARE(session->fakeViewers->made, 1);
        QCOMPARE(session->fakeViewers->last->loads, (QStringList{abs, abs}));
        QVERIFY(session->fakeViewers->last->isVisible());
    }

    void aBrowserThatEndsLateHasTakenThePage_data()
    {
        QTest::addColumn<int>("exitStatus");
        // The two rows are the only exit statuses used, one for a normal non-zero exit and one for
        // a killed process.
        QTest::newRow("exits 1") << 1;
        QTest::newRow("is killed") << -1;
    }

    // Where xdg-open runs the browser in its foreground, it ends when the browser does.
    void aBrowserThatEndsLateHasTakenThePage()
    {
        QFETCH(int, exitStatus);
        // The launcher runs 10 seconds before it ends, so the 30-second waits below leave margin.
        // The finished signal's second argument must be true; one log line of the program's own
        // must appear, starting "the web browser given ", and no viewer or other window may be
        // made.
        BrowserCatcher browser(exitStatus, BrowserCatcher::Launcher::Runs, std::chrono::seconds(10));
        session->pelk->showDocQuorl = false;
        MessageLog log;
        QSignalSpy handedOver(&session->windows.browser(), &BrowserLauncher::finished);
        session->pelk->wordLook(QStringLiteral("Abs"));
        QVERIFY(handedOver.wait(30000));
        QCOMPARE(handedOver.first().at(1).toBool(), true);

        QTRY_COMPARE_WITH_TIMEOUT(log.ownLines().size(), 1, 30000);
        QVERIFY2(log.ownLines().first().startsWith(QLatin1String("the web browser given ")),
                 qPrintable(log.ownLines().first()));
        QCOMPARE(handedOver.size(), 1);
        QCOMPARE(session->fakeViewers->made, 0);
        for (QWidget *other : QApplication::topLevelWidgets())
            QVERIFY2(other == window || !other->isVisible(), qPrintable(other->objectName()));
    }

    void aPageShownNowhereIsSaidOnScreen_data()
    {
        QTest::addColumn<bool>("showDocQuorl");
        QTest::newRow("pages go to the viewer") << true;
        QTest::newRow("pages go to the browser") << false;
    }

    // A user who started the program from the desktop's menu sees no standard error.
    void aPageShownNowhereIsSaidOnScreen()
    {
        // Pages go to the viewer in one row and to the browser in the other; in both the engine
        // cannot start and BrowserCatcher(1) makes every browser launch fail.
        QFETCH(bool, showDocQuorl);
        // The real loader, whose check finds the engine unable to start (as root, the sandbox comes
        // first) before anything of the engine is loaded.
        EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
        // The path is set before the real session is built so that its loader sees it; window must
        // be taken from the new session, as the old one died with the reset.
        session.reset();
        session = std::make_unique<Session>(Session::Viewer::Real);
        window = session->windows.mainWindow();
        session->pelk->showDocQuorl = showDocQuorl;
        BrowserCatcher browser(1);
        MessageLog log;
        session->pelk->wordLook(QStringLiteral("Abs"));
        QTRY_VERIFY(shownNowhere());
        QPointer<QMessageBox> message = shownNowhere();
        QVERIFY(message->isVisible());
        // The message names the program in its title and the page's link in its text.
        QCOMPARE(message->windowTitle(), QStringLiteral("Page not shown \u2013 Zandrel"));
        const QString abs = session->pelk->links.lookup(u"Abs", QString());
        QVERIFY2(message->text().contains(abs), qPrintable(message->text()));
        // The cause and the remedy, as standard error has them.
        const QString said = QStringLiteral("pages open in the web browser: ");
        const auto line = std::find_if(log.messages.cbegin(), log.messages.cend(),
                                       [&](const QString &message) { return message.startsWith(said); });
        QVERIFY(line != log.messages.cend());
        // The informative text repeats the standard error line that begins with the quoted prefix,
        // minus that prefix.
        QVERIFY2(message->informativeText().contains(line->mid(said.size())), qPrintable(message->informativeText()));
        QVERIFY2(message->informativeText().contains(QLatin1String("No web browser could be started")),
                 qPrintable(message->informativeText()));

        // Not modal: the palette answers.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTest::keyClicks(window->SearchField1(), QStringLiteral("acos"));
        QVERIFY(rows(window->languageList()).contains(QStringLiteral("Acos")));

        // A second page shown nowhere: the same message, telling of it.
        session->pelk->wordLook(QStringLiteral("Acos"));
        const QString acos = session->pelk->links.lookup(u"Acos", QString());
        QTRY_VERIFY2(message->text().contains(acos), qPrintable(message->text()));
        QCOMPARE(shownNowhere(), message.data());
        // Both lookups were offered to the browser and both failed, so it was asked twice.
        QCOMPARE(browser.opened().size(), 2);

        // Closed, the next one is told again.
        message->close();
        QTRY_VERIFY(!message);
        // With the box closed and deleted, a later failure must raise a new visible box.
        session->pelk->wordLook(QStringLiteral("Abs"));
        QTRY_VERIFY(shownNowhere());
        QVERIFY(shownNowhere()->isVisible());
    }

    // At a 14-pixel font the 12 json matches must show without a vertical scroll bar.
    void theNamesOfAFewRowsFitTheList()
    {
        QListWidget *list = window->languageList();
        QCOMPARE(QFontInfo(list->font()).pixelSize(), 14);
        QTest::keyClicks(window->SearchField1(), QStringLiteral("json"));
        QCOMPARE(list->count(), 12);
        QVERIFY(!list->verticalScrollBar()->isVisible());
        // Each name must fit the viewport less this margin on both sides, where the margin is the
        // style's focus-frame horizontal margin plus one.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        const QFontMetrics metrics(list->font());
        for (const QString &name : rows(list))
            QVERIFY2(metrics.horizontalAdvance(name) <= list->viewport()->width() - 2 * margin, qPrintable(name));
    }

    // Collapsing restores the full 186x344, so the height set by hand before is not kept either.
    void widthToggle()
    {
        clickLabel(window);
        QCOMPARE(window->Label1()->text(), QStringLiteral(">"));
        QCOMPARE(contentSize(window), QSize(506, 344));
        window->setContentSize({506, 500});
        clickLabel(window);
        QCOMPARE(window->Label1()->text(), QStringLiteral("<"));
        QCOMPARE(contentSize(window), QSize(186, 344));

        // The request past the maximum width is limited by the window.
        window->setContentSize({300, 344});
        clickLabel(window);
        QCOMPARE(contentSize(window).width(), 550);
    }

    // Room is measured between the frame's right edge and the available area's right edge.
    void wideningMovesTheWindowLeftOnlyAsFarAsItMust_data()
    {
        QTest::addColumn<int>("roomOnTheRight");
        QTest::newRow("room for the pane") << WinQuorl::paneWidth + 10;
        QTest::newRow("room for part of it") << 100;
        QTest::newRow("no room") << 0;
    }

    void wideningMovesTheWindowLeftOnlyAsFarAsItMust()
    {
        QFETCH(int, roomOnTheRight);
        const QRect area = window->screen()->availableGeometry();
        // Puts the frame's right edge roomOnTheRight pixels short of the area's right edge; polled
        // because the move may be applied later.
        window->move(area.right() + 1 - roomOnTheRight - window->frameGeometry().width(), area.top() + 50);
        QTRY_COMPARE(window->frameGeometry().right(), area.right() - roomOnTheRight);
        const int left = window->frameGeometry().left();
        clickLabel(window);
        QTRY_COMPARE(contentSize(window), QSize(506, 344));
        // The window shifts left by paneWidth minus the room, never by less than zero: with 100
        // pixels of room, by paneWidth - 100; with paneWidth + 10, not at all. The frame must stay
        // inside the available area.
        QTRY_COMPARE(window->frameGeometry().left(), left - qMax(0, WinQuorl::paneWidth - roomOnTheRight));
        QVERIFY(area.contains(window->frameGeometry()));
    }

    // The release lands far outside the label, at (-50, 200), yet still toggles the width.
    void aReleaseAnywhereToggles()
    {
        QTest::mousePress(window->Label1(), Qt::LeftButton);
        QTest::mouseRelease(window->Label1(), Qt::LeftButton, {}, QPoint(-50, 200));
        QCOMPARE(window->Label1()->text(), QStringLiteral(">"));
    }

    // At 246x400, languageList moves right by 60 and grows 56 pixels taller; MenuBox grows by the
    // same 56; SearchField1 moves but keeps its height. Resizing by hand leaves the label at "<".
    void resizingByHandMovesControlsWithTheirEdges()
    {
        window->setContentSize({246, 400});
        QCOMPARE(window->languageList()->geometry(), QRect(60, 32, 185, 368));
        QCOMPARE(window->MenuBox()->geometry(), QRect(-260, 32, 300, 370));
        QCOMPARE(window->SearchField1()->geometry(), QRect(84, 0, 155, 32));
        QCOMPARE(window->Label1()->text(), QStringLiteral("<"));
    }

    // After nine Start rows are cleared by hand, Escape in the search field neither refills
    // MenuBox nor clicks PrefBut.
    void escapePressesNoButton()
    {
        window->startBut()->click();
        QCOMPARE(window->MenuBox()->count(), 9);
        window->MenuBox()->clear();
        QSignalSpy spy(window->PrefBut(), &QPushButton::clicked);
        QTest::keyClick(window->SearchField1(), Qt::Key_Escape);
        QCOMPARE(window->MenuBox()->count(), 0);
        QCOMPARE(spy.count(), 0);
    }

    void endingWithTheFocusInTheSearchField()
    {
        // Focus moves while the window's base class takes its controls down; the window must not
        // react any more by then (the sanitizer build reports it if it does).
        QVERIFY(activated(window));
        window->SearchField1()->setFocus();
        QVERIFY(window->SearchField1()->hasFocus());
        session.reset();
        // After teardown the menu's EditPaste item must be disabled.
        QVERIFY(!Menu::instance().item(QStringLiteral("EditPaste"))->isEnabled());
    }

    // A second Pref click returns the same preferences window and leaves pelk->wordList unchanged.
    void prefOpensOnePreferencesWindow()
    {
        window->PrefBut()->click();
        winPref *preferences = session->windows.preferencesWindow();
        QVERIFY(preferences->isVisible());
        const QStringList wordList = session->pelk->wordList;
        window->PrefBut()->click();
        QCOMPARE(session->windows.preferencesWindow(), preferences);
        QCOMPARE(session->pelk->wordList, wordList);
    }
};

// QTEST_MAIN supplies main, which builds the application object and runs the tests; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_WinQuorl)
#include "tst_WinQuorl.moc"
