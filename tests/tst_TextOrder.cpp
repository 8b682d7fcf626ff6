/*
 * Pins the order and matching of TextOrder, used for word lists. Each row of wordListOrder must
 * have less() true one way and false the other, which makes the order strict. Names that differ
 * only in case are neither less nor greater, and they must also be equal() and hash alike. sort()
 * must agree, up to case, with std::stable_sort driven by less(). startsWith() ignores case but
 * compares character by character. The rows fix where signs, the caret, underscore, digits,
 * blanks, fullwidth forms and supplementary characters fall relative to letters.
 */
#include "TextOrder.h"

#include <QRandomGenerator>
#include <QTest>

class tst_TextOrder : public QObject
{
    Q_OBJECT

private slots:
    void wordListOrder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The empty string sorts before anything.
        QTest::newRow("empty first") << ""
                                     << "&b";
        // Signs are compared by code point: '&' is 0x26 and '*' is 0x2A.
        QTest::newRow("signs by code point") << "&u"
                                             << "*";
        QTest::newRow("caret before letters") << "^"
                                              << "Abs";
        // Case decides nothing here. Exact comparison would put 'C' (0x43) before 'b' (0x62), but
        // the row needs 'b' before 'c'.
        QTest::newRow("letters fold") << "Abs"
                                      << "ACAccountMBS";
        QTest::newRow("folded, then exact") << "ACAccountMBS"
                                            << "Acos";
        // When one name is a prefix of the other, the shorter one sorts first.
        QTest::newRow("shorter first") << "Graphics"
                                       << "Graphics ";
        // A blank sorts before any letter.
        QTest::newRow("blank before letter") << "Graphics "
                                             << "GraphicsBrush";
        // The characters '1' and '8' decide, so numbers inside names sort by character and not by
        // value.
        QTest::newRow("digits before letters") << "ImageMagickQ16MBS"
                                               << "ImageMagickQ8MBS";
        QTest::newRow("fullwidth after letters") << "Zoom" << QStringLiteral("\uff03If...\uff03Endif");
        // Raw code points would put 'Z' (0x5A) before '_' (0x5F), so this row holds letters to a
        // comparison after case folding.
        QTest::newRow("underscore before capitals") << "_"
                                                    << "Z";
        // U+FF03 is one UTF-16 unit, and the emoji is a surrogate pair whose first unit is 0xD83D.
        // Comparing UTF-16 units alone would put the emoji first, so the order must follow whole
        // code points.
        QTest::newRow("supplementary after fullwidth") << QStringLiteral("\uff03") << QStringLiteral("\U0001F600");
    }

    void wordListOrder()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Checking both directions makes sure the order is strict for each row.
        QVERIFY(TextOrder::less(before, after));
        QVERIFY(!TextOrder::less(after, before));
    }

    void equalNamesAreNotLess()
    {
        // Neither CheckBox nor Checkbox is less than the other. equal() and hash() must agree with
        // that, so a hash keyed by these names finds either spelling.
        QVERIFY(!TextOrder::less(u"CheckBox", u"Checkbox"));
        QVERIFY(!TextOrder::less(u"Checkbox", u"CheckBox"));
        QVERIFY(TextOrder::equal(u"CheckBox", u"CHECKBOX"));
        QCOMPARE(TextOrder::hash(u"CheckBox"), TextOrder::hash(u"checkbox"));
    }

    void sortMatchesAGeneralSort_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("one") << QStringList{"b"};
        QTest::newRow("sorted") << QStringList{"&b", "Abs", "b", "C"};
        QTest::newRow("reversed") << QStringList{"d", "C", "b", "A", "^"};
        QTest::newRow("two runs") << QStringList{"a", "d", "x", "B", "c", "Y", "z"};
        QTest::newRow("three runs") << QStringList{"m", "n", "a", "z", "b", "c"};
        // A fixed seed keeps the random rows the same on every run. Each item is a base-36 number
        // followed by zero to two characters of "Ab" ("", "A" or "Ab"), so shared prefixes and
        // case-only differences occur.
        QRandomGenerator random(3);
        for (int size : {2, 3, 17, 100, 1001}) {
            QStringList list;
            for (int i = 0; i < size; ++i)
                list << QString::number(random.bounded(100000), 36) + QStringLiteral("Ab").left(random.bounded(3));
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(size))) << list;
        }
    }

    void sortMatchesAGeneralSort()
    {
        QFETCH(QStringList, list);
        QStringList expected = list;
        // The reference order comes from std::stable_sort with the same less(), and
        // TextOrder::sort is checked against it.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString &a, const QString &b) { return TextOrder::less(a, b); });
        TextOrder::sort(list);
        // Names equal but for case may stand in either order; compare them folded.
        QCOMPARE(list.size(), expected.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            QVERIFY(TextOrder::equal(list[i], expected[i]));
    }

    void prefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("matches");
        QTest::newRow("case") << "JSONArray"
                              << "json" << true;
        QTest::newRow("whole") << "Abs"
                               << "ABS" << true;
        QTest::newRow("longer prefix") << "Abs"
                                       << "Absolute" << false;
        QTest::newRow("empty prefix") << "Abs"
                                      << "" << true;
        // The trailing blank makes the prefix longer than the text, so it cannot match.
        QTest::newRow("blank") << "Graphics"
                               << "Graphics " << false;
        // U+FF03 matches itself as one character, and it is not folded to the ASCII '#'.
        QTest::newRow("fullwidth is one character") << QStringLiteral("\uff03If") << QStringLiteral("\uff03") << true;
        QTest::newRow("ascii sign is not fullwidth") << QStringLiteral("\uff03If") << "#" << false;
        // A no-break space (U+00A0) does not match an ordinary space.
        QTest::newRow("no-break space") << QStringLiteral("Web\u00a0") << "Web " << false;
    }

    void prefix()
    {
        QFETCH(QString, text);
        QFETCH(QString, prefix);
        QFETCH(bool, matches);
        QCOMPARE(TextOrder::startsWith(text, prefix), matches);
    }
};

QTEST_APPLESS_MAIN(tst_TextOrder)
#include "tst_TextOrder.moc"
