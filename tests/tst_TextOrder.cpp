#include "TextOrder.h"

#include <QTest>

class tst_TextOrder : public QObject
{
    Q_OBJECT

private slots:
    void wordListOrder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty first") << "" << "&b";
        QTest::newRow("signs by code point") << "&u" << "*";
        QTest::newRow("caret before letters") << "^" << "Abs";
        QTest::newRow("letters fold") << "Abs" << "ACAccountMBS";
        QTest::newRow("folded, then exact") << "ACAccountMBS" << "Acos";
        QTest::newRow("shorter first") << "Graphics" << "Graphics ";
        QTest::newRow("blank before letter") << "Graphics " << "GraphicsBrush";
        QTest::newRow("digits before letters") << "ImageMagickQ16MBS" << "ImageMagickQ8MBS";
        QTest::newRow("fullwidth after letters") << "Zoom" << QStringLiteral("\uff03If...\uff03Endif");
        QTest::newRow("underscore before capitals") << "_" << "Z";
        QTest::newRow("supplementary after fullwidth") << QStringLiteral("\uff03") << QStringLiteral("\U0001F600");
    }

    void wordListOrder()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QVERIFY(TextOrder::less(before, after));
        QVERIFY(!TextOrder::less(after, before));
    }

    void equalNamesAreNotLess()
    {
        QVERIFY(!TextOrder::less(u"CheckBox", u"Checkbox"));
        QVERIFY(!TextOrder::less(u"Checkbox", u"CheckBox"));
        QVERIFY(TextOrder::equal(u"CheckBox", u"CHECKBOX"));
        QCOMPARE(TextOrder::hash(u"CheckBox"), TextOrder::hash(u"checkbox"));
    }

    void prefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("matches");
        QTest::newRow("case") << "JSONArray" << "json" << true;
        QTest::newRow("whole") << "Abs" << "ABS" << true;
        QTest::newRow("longer prefix") << "Abs" << "Absolute" << false;
        QTest::newRow("empty prefix") << "Abs" << "" << true;
        QTest::newRow("blank") << "Graphics" << "Graphics " << false;
        QTest::newRow("fullwidth is one character") << QStringLiteral("\uff03If") << QStringLiteral("\uff03") << true;
        QTest::newRow("ascii sign is not fullwidth") << QStringLiteral("\uff03If") << "#" << false;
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
