/*
 * Exercises RefusalLog, which decides whether a refusal, given as a page name and a rule name,
 * should be told. first() answers true only for the first sighting of a page and rule pair.
 * pageGoesOn() returns how many repeats went untold and clears that count, but keeps what was
 * told. pageEnds() returns the count and also forgets the page, so its refusals are told afresh.
 * pageOf() names a page by its URL's scheme, host and any port of its own. The counting test
 * depends on the order of its calls, since each count covers the refusals made since the last
 * reset.
 */
#include "RefusalLog.h"

#include <QTest>
#include <QUrl>

namespace {

constexpr char scheme[] = "scheme";
constexpr char folder[] = "folder";
// Indexed by the integers of the rules column, so 0 picks scheme and 1 picks folder; the log is
// handed these pointers as rule names.
const char *const rule[] = {scheme, folder};

} // namespace

class tst_RefusalLog : public QObject
{
    Q_OBJECT

private slots:
    void aRefusalIsToldOncePerPageAndRule_data()
    {
        // Each refusal as page and rule, and whether it is told.
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<int>>("rules"); // 0: scheme, 1: folder
        QTest::addColumn<QList<bool>>("told");
        const QString page = QStringLiteral("quorl-doc://page1");
        const QString other = QStringLiteral("https://example.org");
        // Only the first of 1000 identical refusals is told, so the expected list is one true
        // followed by 999 false.
        QTest::newRow("the same, a thousand times")
            << QStringList(1000, page) << QList<int>(1000, 0) << (QList<bool>{true} + QList<bool>(999, false));
        // The pair is the key, not the page alone: folder on the same page is told once, and the
        // second scheme is a repeat.
        QTest::newRow("another rule") << QStringList{page, page, page} << QList<int>{0, 1, 0}
                                      << QList<bool>{true, true, false};
        QTest::newRow("another page") << QStringList{page, other, other} << QList<int>{0, 0, 0}
                                      << QList<bool>{true, true, false};
        // Nothing to tell its repeats by.
        QTest::newRow("a page without a name")
            << QStringList{QString(), QString()} << QList<int>{0, 0} << QList<bool>{true, true};
    }

    void aRefusalIsToldOncePerPageAndRule()
    {
        QFETCH(QStringList, pages);
        QFETCH(QList<int>, rules);
        QFETCH(QList<bool>, told);
        RefusalLog log;
        QList<bool> answers;
        for (qsizetype i = 0; i < pages.size(); ++i)
            answers.append(log.first(pages[i], rule[rules[i]]));
        QCOMPARE(answers, told);
    }

    void theRepeatsLeftUntoldAreCountedOnceAPageGoesOnOrEnds()
    {
        const QString page = QStringLiteral("quorl-doc://page1");
        const QString other = QStringLiteral("quorl-doc://page2");
        RefusalLog log;
        // Five scheme refusals and two folder ones on page: one of each is told, leaving 4 + 1 = 5
        // untold, which is what the first pageGoesOn returns.
        for (int i = 0; i < 5; ++i)
            log.first(page, scheme);
        log.first(page, folder);
        log.first(page, folder);
        log.first(other, scheme);
        log.first(other, scheme);

        // A new document of the same origin: counted afresh, nothing told again.
        QCOMPARE(log.pageGoesOn(page), 5);
        // pageGoesOn cleared the count but kept what was told, so this is a repeat: it counts as
        // 1, and the next call reads 0.
        QVERIFY(!log.first(page, scheme));
        QCOMPARE(log.pageGoesOn(page), 1);
        QCOMPARE(log.pageGoesOn(page), 0);
        // Left for another page: told afresh should it come again.
        log.first(page, folder);
        // The one untold folder repeat is returned, and the page is forgotten, so the scheme
        // refusal right after is told again.
        QCOMPARE(log.pageEnds(page), 1);
        QVERIFY(log.first(page, scheme));
        QCOMPARE(log.pageEnds(page), 0);
        // The other page goes on as it was.
        QVERIFY(!log.first(other, scheme));
        // other had two scheme calls, one told and one not, and this untold call makes 2.
        QCOMPARE(log.pageEnds(other), 2);
    }

    void aPageIsNamedByItsOrigin_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<QString>("page");
        QTest::newRow("a document") << QUrl(QStringLiteral("quorl-doc://page1/dir/page.html?n=1#top"))
                                    << QStringLiteral("quorl-doc://page1");
        // As the engine names a request's initiator.
        QTest::newRow("an initiator") << QUrl(QStringLiteral("quorl-doc://page1/"))
                                      << QStringLiteral("quorl-doc://page1");
        // The user part is dropped and the non-default port is kept.
        QTest::newRow("a port of its own")
            << QUrl(QStringLiteral("http://user@127.0.0.1:8080/x")) << QStringLiteral("http://127.0.0.1:8080");
        // An empty URL gives an empty page name.
        QTest::newRow("nothing") << QUrl() << QString();
    }

    void aPageIsNamedByItsOrigin()
    {
        QFETCH(QUrl, address);
        QFETCH(QString, page);
        QCOMPARE(RefusalLog::pageOf(address), page);
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(tst_RefusalLog)
#include "tst_RefusalLog.moc"
