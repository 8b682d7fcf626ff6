/*
 * Runs a simulated user, seeded for repeatable runs, through thousands of random steps in a
 * session. It then checks that the library's word list, the main window's search results and the
 * preferences window still agree. One run uses a fake viewer and one the real viewer with fixture
 * pages.
 */
#include "Session.h"
#include "TestSupport.h"
#include "TextOrder.h"
#include "UserSimulator.h"
#include "WebEngineTestMain.h"

#include <QTest>

namespace {

// What must hold after any run, checked against the library's own state.
void checkInvariants(WindowRegistry &windows, UserSimulator &user)
{
    quorlLib &library = windows.pelk();
    // The expected size comes from a table indexed by the two search flags, so it follows
    // whichever flags the run ended with.
    QCOMPARE(library.wordList.size(), TestSupport::wordListSize[library.searchMBS][library.searchEin]);
    QCOMPARE(library.wordList.mid(0, 11), TestSupport::signNames());
    // Each pair must be strictly ordered under TextOrder, which also rules out duplicates.
    for (qsizetype i = 1; i < library.wordList.size(); ++i)
        QVERIFY(TextOrder::less(library.wordList[i - 1], library.wordList[i]));

    QListWidget *results = windows.mainWindow()->languageList();
    QStringList texts = {"a", "json", "^", "Graphics ", QStringLiteral("\uff03")};
    for (int i = 0; i < 50; ++i)
        texts << user.randomText(1 + i % 4);
    for (const QString &text : texts) {
        windows.mainWindow()->SearchField1()->setText(text);
        QStringList expected;
        // The expected list starts at firstOffered. An entry is kept when its first text.size()
        // characters match text case-insensitively and also under TextOrder::equal. Empty text
        // expects no rows.
        for (qsizetype i = quorlLib::firstOffered; i < library.wordList.size() && !text.isEmpty(); ++i) {
            if (library.wordList[i].size() >= text.size()
                && library.wordList[i].left(text.size()).compare(text, Qt::CaseInsensitive) == 0
                && TextOrder::equal(library.wordList[i].left(text.size()), text))
                expected << library.wordList[i];
        }
        QStringList shown;
        for (int row = 0; row < results->count(); ++row)
            shown << results->item(row)->text();
        QCOMPARE(shown, expected);
    }

    // The preferences window is checked only when one could be opened.
    if (winPref *preferences = windows.openPreferencesWindow()) {
        QCOMPARE(preferences->RadioPelk()->isChecked(), library.showDocQuorl);
        QCOMPARE(preferences->RadioDefault()->isChecked(), !library.showDocQuorl);
        QCOMPARE(preferences->CheckHideMBS()->isChecked(), !library.searchMBS);
        QCOMPARE(preferences->CheckHideEinh()->isChecked(), !library.searchEin);
    }
}

} // namespace

class tst_LongRun : public QObject
{
    Q_OBJECT

private slots:
    void thousandsOfActions()
    {
        BrowserCatcher browser;
        Session session(Session::Viewer::Fake);
        const quint32 seed = 20261212;
        UserSimulator user(session.windows, seed);
        for (int i = 0; i < 20000; ++i)
            user.step();
        checkInvariants(session.windows, user);
        // Shows that the run really opened and closed viewers, more than ten times.
        QVERIFY(session.fakeViewers->made > 10);
    }

    void withTheRealViewer()
    {
        BrowserCatcher browser;
        Session session;
        // Three fixture pages, including one named "missing.html", for the simulated user.
        UserSimulator user(session.windows, 7,
                           {TestSupport::fixture("page.html"), TestSupport::fixture("other.html"),
                            TestSupport::fixture("missing.html")});
        for (int i = 0; i < 1500; ++i)
            user.step();
        checkInvariants(session.windows, user);
        QVERIFY(session.windows.viewerModuleLoaded());
    }
};

WEBENGINE_TEST_MAIN(tst_LongRun)

#include "tst_LongRun.moc"
