/*
 * Tests quorlLib, rebuilt before each test against a fresh RecordingFront, by reading its public
 * lists and what the front recorded. The front keeps the last results list, the count of result
 * calls, the viewer displays and the browser addresses, so each test calls the library and then
 * checks front. setPlugins sets both flags before calling buildWordList, so the rebuild sees the
 * new setting. Expected word-list sizes come from TestSupport::wordListSize, indexed
 * [mbsOn][einOn]. Expected addresses are built by joining a catalogue root to a path.
 */
#include "BuiltInCatalogues.h"
#include "quorlLib.h"
#include "RecordingFront.h"
#include "TestSupport.h"
#include "TextOrder.h"

#include <QTest>

#include <memory>

namespace {

// Expected address in the langDoc catalogue: its root string followed by the path, so
// lang("/index.html") is that root with /index.html appended.
QString lang(const char *path)
{
    return BuiltInCatalogues::langDoc.toString() + QLatin1String(path);
}

QString mbs(const char *path)
{
    return BuiltInCatalogues::mbsDoc.toString() + QLatin1String(path);
}

QString ein(const char *path)
{
    return BuiltInCatalogues::einDoc.toString() + QLatin1String(path);
}

// The lookup tests set the flags without this rebuild; wordList changes size only when
// buildWordList runs.
void setPlugins(quorlLib &library, bool mbsOn, bool einOn)
{
    library.searchMBS = mbsOn;
    library.searchEin = einOn;
    library.buildWordList();
}

// Returns a copy of front.results taken right after this search, so a caller's list stays the same
// when a later search replaces the front's.
QStringList searchFor(quorlLib &library, RecordingFront &front, const QString &text)
{
    library.searchChar(text);
    return front.results;
}

} // namespace

class tst_quorlLib : public QObject
{
    Q_OBJECT

    RecordingFront front;
    // Declared after front, so it is destroyed first and the front it was built with outlives it.
    std::unique_ptr<quorlLib> library;

private slots:
    void init()
    {
        // The front is reset before the new library is made, so the counts checked in theBuild
        // come only from the new library's construction.
        front = RecordingFront();
        library = std::make_unique<quorlLib>(front);
    }

    void theBuild()
    {
        QCOMPARE(library->links.count(), 926);
        QCOMPARE(library->linksMisc.count(), 232);
        QCOMPARE(library->linksMBS.count(), 2842);
        QCOMPARE(library->linksEin.count(), 10);
        QCOMPARE(library->quorlMin.count(), 926);
        // Index [1][1] because construction leaves both flags on, as the check at 340 shows.
        QCOMPARE(library->quorl.count(), TestSupport::wordListSize[1][1]);
        QCOMPARE(library->wordList.size(), TestSupport::wordListSize[1][1]);
        QVERIFY(library->showDocQuorl && library->searchMBS && library->searchEin);
        QCOMPARE(library->wLink, lang("/index.html"));
        QVERIFY(library->wChars.isEmpty());
        // The build's last step empties the results list.
        QCOMPARE(front.resultCalls, 1);
        QVERIFY(front.results.isEmpty());
        QCOMPARE(front.viewerDisplays, 0);
    }

    // The first 926 keys of quorlMin match those of links in the same order.
    void theNameSetHoldsLanguageNamesInLoadingOrder()
    {
        // Each copy step took exactly its own group's names.
        for (qsizetype i = 0; i < 926; ++i)
            QCOMPARE(library->quorlMin.key(i), library->links.key(i));
        // Every name maps to itself; a later spelling in another case replaces only the value.
        for (const auto &entry : library->quorl)
            QVERIFY2(TextOrder::equal(entry.value, entry.key), qPrintable(entry.key));
    }

    void wordListHead_data()
    {
        QTest::addColumn<bool>("mbsOn");
        QTest::addColumn<bool>("einOn");
        QTest::newRow("both on") << true << true;
        QTest::newRow("MBS only") << true << false;
        QTest::newRow("Einhugur only") << false << true;
        QTest::newRow("both off") << false << false;
    }

    void wordListHead()
    {
        QFETCH(bool, mbsOn);
        QFETCH(bool, einOn);
        setPlugins(*library, mbsOn, einOn);
        QCOMPARE(library->wordList.size(), TestSupport::wordListSize[mbsOn][einOn]);
        // The first twelve entries are the sign names followed by Abs, so this passes only if
        // signNames yields eleven names.
        QCOMPARE(library->wordList.mid(0, 12), TestSupport::signNames() << "Abs");
        QCOMPARE(library->wordList.last(), QStringLiteral("\uff03If...\uff03Endif"));
        // Each pair must be strictly ordered under TextOrder::less, so a duplicate entry fails
        // here as well as an out-of-order one.
        for (qsizetype i = 1; i < library->wordList.size(); ++i)
            QVERIFY2(TextOrder::less(library->wordList[i - 1], library->wordList[i]), qPrintable(library->wordList[i]));
    }

    void toggleSequencesGiveTheSizesOfTheSettings()
    {
        // Each rebuild's size must depend only on the current flags and not on earlier settings,
        // and each rebuild must leave the catalogues and quorlMin at their counts.
        const std::pair<bool, bool> sequence[]
            = {{false, true},  {false, false}, {true, false}, {true, true},  {true, false},
               {false, false}, {false, true},  {true, true},  {false, true}, {true, true}};
        for (const auto &[mbsOn, einOn] : sequence) {
            setPlugins(*library, mbsOn, einOn);
            QCOMPARE(library->wordList.size(), TestSupport::wordListSize[mbsOn][einOn]);
            QCOMPARE(library->linksMBS.count(), 2842);
            QCOMPARE(library->linksEin.count(), 10);
            QCOMPARE(library->quorlMin.count(), 926);
        }
    }

    void search_data()
    {
        QTest::addColumn<bool>("mbsOn");
        QTest::addColumn<bool>("einOn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const QStringList json = TestSupport::jsonNames();
        // Removes one JSONMBS entry; the expected lists are compared exactly, so both order and
        // count must match.
        QStringList jsonNoMbs = json;
        jsonNoMbs.removeOne(QStringLiteral("JSONMBS"));
        QTest::newRow("json, all on") << true << true << "json" << json;
        QTest::newRow("json, Einhugur only") << false << true << "json" << jsonNoMbs;
        // Searching "JSON", "json" or "Json" gives the same kind of hits, so the search ignores
        // case; row 412 shows the same with "ABS" finding Abs.
        QTest::newRow("json, MBS only") << true << false << "JSON" << QStringList{"JSON", "JSONException", "JSONMBS"};
        QTest::newRow("json, both off") << false << false << "Json" << QStringList{"JSON", "JSONException"};
        QTest::newRow("empty") << true << true << "" << QStringList();
        QTest::newRow("blanks") << true << true << "   " << QStringList();
        // Sixty letters is longer than any name, so nothing matches.
        QTest::newRow("longer than any name") << true << true << QString(60, QLatin1Char('a')) << QStringList();
        QTest::newRow("abs") << true << true << "abs" << QStringList{"Abs"};
        QTest::newRow("ABS") << false << false << "ABS" << QStringList{"Abs"};
        QTest::newRow("caret") << true << true << "^" << QStringList();
        QTest::newRow("ampersand") << true << true << "&" << QStringList();
        QTest::newRow("star") << false << false << "*" << QStringList();
        QTest::newRow("equals") << true << false << "=" << QStringList();
        QTest::newRow("fullwidth sign") << false << false << QStringLiteral("\uff03")
                                        << QStringList{QStringLiteral("\uff03If...\uff03Endif")};
        QTest::newRow("checkbox once") << true << true << "checkbox" << QStringList{"CheckBox"};
        // "Graphics " with a trailing blank is a separate entry from "Graphics", and lookup sends
        // the two to different places.
        QTest::newRow("graph") << true << true << "graph"
                               << QStringList{"Graphics", "Graphics ", "GraphicsBrush", "GraphicsPath"};
        // With both flags on, a search for "Einhugur" finds nothing, yet lookup at 533 still
        // resolves EinhugurJSONIII.
        QTest::newRow("Einhugur index never") << true << true << "Einhugur" << QStringList();
    }

    void search()
    {
        QFETCH(bool, mbsOn);
        QFETCH(bool, einOn);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        setPlugins(*library, mbsOn, einOn);
        QCOMPARE(::searchFor(*library, front, text), found);
    }

    void searchForA()
    {
        QStringList found = searchFor(*library, front, QStringLiteral("a"));
        // 211 hits with both flags on; after MBS is turned off, a search for "A" gives 40, so this
        // search also ignores case.
        QCOMPARE(found.size(), 211);
        QCOMPARE(found.mid(0, 3), (QStringList{"Abs", "ACAccountCredentialMBS", "ACAccountMBS"}));
        setPlugins(*library, false, true);
        found = searchFor(*library, front, QStringLiteral("A"));
        QCOMPARE(found.size(), 40);
        QCOMPARE(found.mid(0, 3), (QStringList{"Abs", "Acos", "ActionNotificationReceiver"}));
    }

    void aRebuildLeavesTheResultsUntilTheNextSearch()
    {
        searchFor(*library, front, QStringLiteral("json"));
        // The count is saved so the check can show that the rebuild sends no result call. The
        // twelve JSON hits stay until the next search gives the two that remain with both flags
        // off.
        const int calls = front.resultCalls;
        setPlugins(*library, false, false);
        QCOMPARE(front.resultCalls, calls);
        QCOMPARE(front.results.size(), 12);
        QCOMPARE(searchFor(*library, front, QStringLiteral("json")).size(), 2);
    }

    void copyStep_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("added");
        QTest::newRow("zero") << qint64(0) << 0;
        QTest::newRow("negative") << qint64(-5) << 0;
        QTest::newRow("last nine") << qint64(9) << 9;
        QTest::newRow("all ten") << qint64(10) << 10;
        // Values of n above ten are capped at the catalogue's ten entries, even the largest
        // qint64; zero and negative values add nothing.
        QTest::newRow("more than the catalogue holds") << qint64(11) << 10;
        QTest::newRow("far more") << std::numeric_limits<qint64>::max() << 10;
    }

    void copyStep()
    {
        QFETCH(qint64, n);
        QFETCH(int, added);
        // quorl is reset to the 926 language names so the count measures only what addQuorlEin
        // adds.
        library->quorl = library->quorlMin;
        library->addQuorlEin(n);
        QCOMPARE(library->quorl.count(), 926 + added);
        QCOMPARE(library->quorl.contains(u"EinhugurJSONIII"), added == 10);
        // With n = 9 the count is 935 and key 934 is still JSONSchemaValidator, while
        // EinhugurJSONIII is absent. So a short step drops entries from the front of the
        // catalogue, not the end.
        if (added > 0)
            QCOMPARE(library->quorl.key(926 + added - 1), QStringLiteral("JSONSchemaValidator"));
    }

    void aCopiedNameThatIsPresentKeepsItsPlace()
    {
        library->quorl = library->quorlMin;
        const qsizetype position = [&] {
            for (qsizetype i = 0; i < 926; ++i) {
                if (library->quorl.key(i) == QLatin1String("CheckBox"))
                    return i;
            }
            return qsizetype(-1);
        }();
        QVERIFY(position >= 0);
        library->addQuorlMBS(2842);
        // Of the 2842 MBS names, 73 are already language names, so 926 + 2842 - 73 = 3695.
        // CheckBox, which was already present, keeps its index.
        QCOMPARE(library->quorl.count(), 926 + 2842 - 73);
        QCOMPARE(library->quorl.key(position), QStringLiteral("CheckBox"));
        // Every language name is already present, so copying them again adds nothing.
        library->addQuorl(926);
        QCOMPARE(library->quorl.count(), 926 + 2842 - 73);
    }

    void changingTheNameSetLeavesItsCopyAlone()
    {
        // Checks that quorlMin is a separate set: adding to quorl leaves it at 926 names.
        library->quorl.assign(QStringLiteral("NotALanguageName"), QStringLiteral("NotALanguageName"));
        QCOMPARE(library->quorlMin.count(), 926);
        QVERIFY(!library->quorlMin.contains(u"NotALanguageName"));
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mbsOn");
        QTest::addColumn<bool>("einOn");
        QTest::addColumn<QString>("address");
        const QString fallback = quorlLib::fallbackAddress();
        // Bit 0 of setting is the MBS flag and bit 1 is the Einhugur flag; setting 3 gives the tag
        // " MBS Ein". That makes four rows for each of the fifteen names.
        for (int setting = 0; setting < 4; ++setting) {
            const bool m = setting & 1;
            const bool e = setting & 2;
            const QByteArray tag = QByteArray(m ? " MBS" : " -") + (e ? " Ein" : " -");
            QTest::newRow("Abs" + tag) << "Abs" << m << e << lang("/api/math/abs.html");
            QTest::newRow("CheckBox" + tag) << "CheckBox" << m << e << lang("/api/deprecated/checkbox.html");
            QTest::newRow("Checkbox" + tag) << "Checkbox" << m << e << lang("/api/deprecated/checkbox.html");
            QTest::newRow("Graphics blank" + tag) << "Graphics " << m << e << lang("/api/graphics/graphics.html");
            // Without the blank, Graphics resolves only through MBS; with MBS off it goes to the
            // fallback, even though "Graphics " is a language page.
            QTest::newRow("Graphics" + tag) << "Graphics" << m << e << (m ? mbs("/class-graphics.shtml") : fallback);
            QTest::newRow("MBS only" + tag) << "ZStdMBS" << m << e << (m ? mbs("/class-zstdmbs.shtml") : fallback);
            QTest::newRow("JSONDocument" + tag)
                << "JSONDocument" << m << e << (e ? ein("/Data/JSONDocument.html") : fallback);
            QTest::newRow("JSONArray" + tag) << "jsonarray" << m << e << (e ? ein("/index.html") : fallback);
            QTest::newRow("Introduction" + tag)
                << "Introduction" << m << e << lang("/getting_started/introduction/index.html");
            QTest::newRow("Mobile" + tag) << "Mobile  " << m << e << lang("/api/mobile/index.html");
            QTest::newRow("section header" + tag)
                << "________  Advanced features" << m << e << lang("/topics/advanced_features/index.html");
            QTest::newRow("Tex  t" + tag) << "Tex  t" << m << e << lang("/api/text/index.html");
            // Language resolves to the fallback under every setting.
            QTest::newRow("Language" + tag) << "Language" << m << e << fallback;
            QTest::newRow("nowhere" + tag) << "NoSuchName" << m << e << fallback;
            QTest::newRow("Einhugur index" + tag) << "EinhugurJSONIII" << m << e << (e ? ein("/index.html") : fallback);
        }
    }

    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, mbsOn);
        QFETCH(bool, einOn);
        QFETCH(QString, address);
        // The flags are set without a rebuild, so wordLook must read them at call time. Every
        // lookup, the fallback included, shows one viewer display.
        library->searchMBS = mbsOn;
        library->searchEin = einOn;
        library->wordLook(name);
        QCOMPARE(library->wLink, address);
        QCOMPARE(front.viewerDisplays, 1);
    }

    void displayGoesToTheViewerOrTheBrowser()
    {
        library->wordLook(QStringLiteral("Abs"));
        QCOMPARE(front.viewerDisplays, 1);
        QVERIFY(front.browserAddresses.isEmpty());

        // With showDocQuorl off, the address goes to the browser and the viewer count stays at 1.
        library->showDocQuorl = false;
        library->wordLook(QStringLiteral("Acos"));
        QCOMPARE(front.viewerDisplays, 1);
        QCOMPARE(front.browserAddresses, QStringList{lang("/api/math/acos.html")});

        library->showDocQuorl = true;
        library->wordLook(QStringLiteral("Acos"));
        QCOMPARE(front.viewerDisplays, 2);
    }

    void choosemenuLooksUpTheSearchText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("language") << "abs" << lang("/api/math/abs.html");
        QTest::newRow("guide") << "Introduction" << lang("/getting_started/introduction/index.html");
        QTest::newRow("Einhugur") << "JSONDocument" << ein("/Data/JSONDocument.html");
        // Even with searchMBS left on from the build, an MBS-only name leaves wLink at the address
        // the build set (checked at 341).
        QTest::newRow("MBS is not asked") << "ZStdMBS" << lang("/index.html");
    }

    void choosemenuLooksUpTheSearchText()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        // choosemenu takes its search text from wChars, so the text is set there directly.
        library->wChars = text;
        library->choosemenu();
        QCOMPARE(library->wLink, address);
        QCOMPARE(front.viewerDisplays, 1);
    }
};

// No QApplication is created, so none of these tests may need one.
QTEST_APPLESS_MAIN(tst_quorlLib)
#include "tst_quorlLib.moc"
