/*
 * Tests a Dictionary that maps string keys to string values in insertion order. Keys match with
 * only the ASCII letters A to Z folded to one case; every other character is compared exactly.
 * Each test builds its own Dictionary through assign, then checks count, key by position, lookup
 * with a default, contains and range-for iteration.
 */
#include "Dictionary.h"

#include <QTest>

class tst_Dictionary : public QObject
{
    Q_OBJECT

private slots:
    // A later assign whose key differs only in letter case replaces the value, but the entry keeps
    // the spelling and position of its first assign.
    void keysKeepTheirFirstPositionAndSpelling()
    {
        Dictionary d;
        d.assign(QStringLiteral("Data Types"), QStringLiteral("first"));
        d.assign(QStringLiteral("Mobile  "), QStringLiteral("m1"));
        d.assign(QStringLiteral("Data types"), QStringLiteral("second"));
        d.assign(QStringLiteral("Mobile  "), QStringLiteral("m2"));
        // Four assigns give two distinct keys. The two blanks in "Mobile  " belong to the key, and
        // each repeat folds onto its existing entry.
        QCOMPARE(d.count(), 2);
        QCOMPARE(d.key(0), QStringLiteral("Data Types"));
        QCOMPARE(d.key(1), QStringLiteral("Mobile  "));
        // Lookup folds case the same way, so an all-capital spelling still finds the replaced
        // value.
        QCOMPARE(d.lookup(u"DATA TYPES", QString()), QStringLiteral("second"));
        QCOMPARE(d.lookup(u"mobile  ", QString()), QStringLiteral("m2"));
    }

    // Each row gives two keys and says whether they fold to one entry. Only a difference of case
    // between A–Z and a–z does.
    void onlyLettersAtoZFold_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("sameKey");
        QTest::newRow("case") << "CheckBox"
                              << "Checkbox" << true;
        QTest::newRow("trailing blank") << "Graphics"
                                        << "Graphics " << false;
        QTest::newRow("four and six blanks") << "Desktop    "
                                             << "Desktop      " << false;
        QTest::newRow("blank and no-break space") << "Desktop " << QStringLiteral("Desktop\u00a0") << false;
        QTest::newRow("fullwidth sign") << QStringLiteral("\uff03If") << "#If" << false;
        QTest::newRow("letters outside A-Z") << QStringLiteral("\u00e9") << QStringLiteral("\u00c9") << false;
        // In ASCII, '[' and '{' differ by the same bit that separates 'A' from 'a', so a fold that
        // ignored that bit outside letters would merge them.
        QTest::newRow("sign next to letter") << "["
                                             << "{" << false;
        // Two empty keys are one key, so the second assign replaces the first.
        QTest::newRow("empty") << ""
                               << "" << true;
    }

    void onlyLettersAtoZFold()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, sameKey);
        Dictionary d;
        d.assign(a, QStringLiteral("a"));
        d.assign(b, QStringLiteral("b"));
        // With one entry the second assign overwrote the first, so looking up a gives "b". With
        // two entries, a's value stays "a".
        QCOMPARE(d.count(), sameKey ? 1 : 2);
        QCOMPARE(d.lookup(a, QString()), sameKey ? QStringLiteral("b") : QStringLiteral("a"));
    }

    void lookupOfAMissingKeyGivesTheDefault()
    {
        Dictionary d;
        QCOMPARE(d.lookup(u"x", QStringLiteral("fallback")), QStringLiteral("fallback"));
        d.assign(QStringLiteral("x"), QStringLiteral("1"));
        QCOMPARE(d.lookup(u"y", QStringLiteral("fallback")), QStringLiteral("fallback"));
        // A trailing blank makes a different key, so "x " is absent even though "x" is present.
        QVERIFY(!d.contains(u"x "));
    }

    void manyKeysKeepInsertionOrder()
    {
        // Enough keys to grow the index several times.
        Dictionary d;
        for (int i = 0; i < 5000; ++i)
            d.assign(QStringLiteral("Key%1").arg(i), QString::number(i));
        // Every seventh key (0, 7, 14, …) is assigned again in upper case. This must neither add
        // entries nor move them.
        for (int i = 0; i < 5000; i += 7)
            d.assign(QStringLiteral("KEY%1").arg(i), QStringLiteral("again"));
        QCOMPARE(d.count(), 5000);
        for (int i = 0; i < 5000; ++i) {
            // Positions and first spellings survive the growth and the re-assignments. The
            // lower-case lookup gives "again" exactly where i is a multiple of 7.
            QCOMPARE(d.key(i), QStringLiteral("Key%1").arg(i));
            QCOMPARE(d.lookup(QStringLiteral("key%1").arg(i), QString()),
                     i % 7 ? QString::number(i) : QStringLiteral("again"));
        }
    }

    void aCopyIsIndependent()
    {
        Dictionary original;
        original.assign(QStringLiteral("a"), QStringLiteral("1"));
        original.assign(QStringLiteral("b"), QStringLiteral("2"));
        // Writes to either side must not show in the other. The copy's "A" folds onto its own "a",
        // and "d" enters only the original.
        Dictionary copy = original;
        copy.assign(QStringLiteral("A"), QStringLiteral("changed"));
        copy.assign(QStringLiteral("c"), QStringLiteral("3"));
        original.assign(QStringLiteral("d"), QStringLiteral("4"));

        QCOMPARE(original.count(), 3);
        QCOMPARE(original.lookup(u"a", QString()), QStringLiteral("1"));
        QCOMPARE(original.key(2), QStringLiteral("d"));
        QCOMPARE(copy.count(), 3);
        QCOMPARE(copy.lookup(u"a", QString()), QStringLiteral("changed"));
        QCOMPARE(copy.key(2), QStringLiteral("c"));
        QVERIFY(!copy.contains(u"d"));
    }

    void iterationFollowsPositions()
    {
        Dictionary d;
        // The fourth key "A" folds onto "a", so three entries remain, and "a" keeps its lower-case
        // spelling.
        for (const char *key : {"b", "a", "c", "A"})
            d.assign(QLatin1String(key), QLatin1String(key).toString().toUpper());
        QStringList seen;
        for (const auto &entry : d)
            seen << entry.key + QLatin1Char('=') + entry.value;
        // Iteration yields entries with key and value members, in position order rather than
        // sorted.
        QCOMPARE(seen, (QStringList{"b=B", "a=A", "c=C"}));
    }
};

// Runs the slots without constructing any application object.
QTEST_APPLESS_MAIN(tst_Dictionary)
#include "tst_Dictionary.moc"
