#include "BuiltInCatalogues.h"
#include "GuideSections.h"
#include "quorlLib.h"
#include "RecordingFront.h"
#include "TextOrder.h"

#include <QHash>
#include <QSet>
#include <QTest>

namespace {

QString lang(QStringView path)
{
    return BuiltInCatalogues::langDoc.toString() + QLatin1Char('/') + path.toString();
}

// Lower case, blanks as underscores.
QString pageName(QString name)
{
    return name.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// A guide title's page name: trailing blanks and no-break spaces dropped first.
QString guidePageName(const QString &title)
{
    qsizetype end = title.size();
    while (end > 0 && (title[end - 1] == QLatin1Char(' ') || title[end - 1] == QChar(0xa0)))
        --end;
    return pageName(title.left(end));
}

struct Group {
    const char *path;
    qint64 rows;
    const char *first;
    const char *last;
};

const Group languageGroups1[] = {
    {"code_execution", 32, "AddHandler", "VavaScriptLocation"},
    {"compiler_directives", 23, "DebugBuild", "\uff03If...\uff03Endif"},
    {"cryptography", 3, "Crypto", "MD5Digest"},
    {"data_types", 27, "Boolean", "WString"},
    {"databases", 21, "Database", "SQLitePreparedStatement"},
    {"deprecated", 257, "AddressBook", "Vava.Threading.Thread"},
    {"exceptions", 48, "COMException", "VavaScriptException"},
    {"files", 10, "BinaryStream", "TextOutputStream"},
    {"graphics", 30, "ArcShape", "WebPicture"},
    {"hardware", 6, "GameInputDevice", "SerialDevice"},
    {"ios", 16, "iOSCountdownPicker", "UserAuthentication"},
    {"language", 107, "&b", "Xor"},
};

const Group languageGroups2[] = {
    {"macos", 20, "AppleEvent", "SpotlightQuery"},
    {"math", 59, "*", "^"},
    {"mobile", 6, "DeviceData", "NotificationCenter"},
    {"networking", 19, "AutoDiscovery", "URLConnection"},
    {"os", 11, "Input", "TimeZone"},
    {"pdf", 20, "PDFAnnotation", "PDFTransition"},
    {"printing", 5, "Print", "StyledTextPrinter"},
    {"text", 30, "Bin", "XMLDocument"},
    {"user_interface", 11, "AppSupportsDarkMode", "Web >>"},
    {"user_interface/desktop", 71, "ApplicationMenuItem", "UserCancelled"},
    {"user_interface/web", 52, "WebAudioPlayer", "WebView"},
    {"web", 22, "Session", "WebUploadedFile"},
    {"windows", 14, "COM", "WordApplication"},
    {"vavacloud", 6, "FirewallPort", "VavaCloud.RemoteNotifications.Message"},
};

// Language reference rows whose address is not the one the rule gives.
const QHash<QString, QString> languageExceptions = {
    {"ForEach...Next", "api/code_execution/for_each...next.html"},
    {"Greaterthan", "api/code_execution/greater_than.html"},
    {"Greaterthanorequal", "api/code_execution/greater_than_or_equal.html"},
    {"SelectCase", "api/code_execution/select_case.html"},
    {"\uff03If...\uff03Endif", "api/compiler_directives/if...endif.html"},
    {"Additional Types", "api/data_types/additional_types/index.html"},
    {"Deprecated Class Members", "api/deprecated/deprecated_class_members/index.html"},
    // Its stored page ended at an encoded apostrophe; this is the page of that name.
    {"Rem, //, '", "api/deprecated/rem-_---_'.html"},
    {"Graphics ", "api/graphics/graphics.html"},
    {"&b", "api/language/b.html"},
    {"&c", "api/language/c.html"},
    {"&h", "api/language/h.html"},
    {"&o", "api/language/o.html"},
    {"&u", "api/language/u.html"},
    {"Self", "api/language/self_keyword.html"},
    {"*", "api/math/x.html"},
    {"/", "api/math/division.html"},
    {"=", "api/math/equals_operator.html"},
    {"^", "api/math/%5E.html"},
    {"Reporting  >>", "api/printing/reporting/index.html"},
    {"Encoding Text", "api/text/encoding_text/index.html"},
    {"JSON", "api/text/json/index.html"},
    {"Regular Expressions", "api/text/regular_expressions/index.html"},
    {"XML", "api/text/xml/index.html"},
    {"Controls >>", "api/user_interface/controls/index.html"},
    {"Desktop >>", "api/user_interface/desktop/index.html"},
    {"Mobile >>", "api/user_interface/mobile/index.html"},
    {"Notifications >>", "api/user_interface/notifications/index.html"},
    {"Web >>", "api/user_interface/web/index.html"},
};

void checkLanguagePart(const CatalogueTable &catalogue, std::span<const Group> groups)
{
    QCOMPARE(catalogue.copies.size(), groups.size());
    qsizetype row = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group &group = groups[g];
        QCOMPARE(catalogue.copies[g].count, group.rows);
        QCOMPARE(catalogue.copies[g].afterRows, row + group.rows);
        QCOMPARE(catalogue.rows[row].name.toString(), QString::fromUtf8(group.first));
        QCOMPARE(catalogue.rows[row + group.rows - 1].name.toString(), QString::fromUtf8(group.last));
        for (qsizetype end = row + group.rows; row < end; ++row) {
            const QString name = catalogue.rows[row].name.toString();
            const QString address = catalogue.rows[row].address.toString();
            QVERIFY2(address.startsWith(lang(u"api/") + QLatin1String(group.path) + QLatin1Char('/')),
                     qPrintable(address));
            if (languageExceptions.contains(name))
                QCOMPARE(address, lang(languageExceptions[name]));
            else
                QVERIFY2(address.endsWith(QLatin1Char('/') + pageName(name) + QLatin1String(".html")),
                         qPrintable(address));
        }
    }
    QCOMPARE(qsizetype(catalogue.rows.size()), row);
}

// A plug-in catalogue copies once, after its last row.
void checkOneCopyStep(const CatalogueTable &catalogue, size_t rows, qint64 count)
{
    QCOMPARE(catalogue.rows.size(), rows);
    QCOMPARE(catalogue.copies.size(), 1u);
    QCOMPARE(catalogue.copies[0].afterRows, qsizetype(rows));
    QCOMPARE(catalogue.copies[0].count, count);
}

void checkNoTwoNamesFold(const QList<std::span<const CatalogueRow>> &catalogues)
{
    QHash<QString, QString> seen;
    for (const auto &rows : catalogues) {
        for (const CatalogueRow &row : rows) {
            const QString folded = row.name.toString().toLower();
            QVERIFY2(!seen.contains(folded), qPrintable(row.name.toString()));
            seen.insert(folded, row.name.toString());
        }
    }
}

} // namespace

class tst_Catalogues : public QObject
{
    Q_OBJECT

    RecordingFront front;
    std::unique_ptr<const quorlLib> library;

private slots:
    void initTestCase() { library = std::make_unique<const quorlLib>(front); }

    void languageReference()
    {
        checkLanguagePart(BuiltInCatalogues::languageReference1, languageGroups1);
        checkLanguagePart(BuiltInCatalogues::languageReference2, languageGroups2);
        QCOMPARE(BuiltInCatalogues::languageReference1.rows.size(), 580u);
        QCOMPARE(BuiltInCatalogues::languageReference2.rows.size(), 346u);
        checkNoTwoNamesFold({BuiltInCatalogues::languageReference1.rows, BuiltInCatalogues::languageReference2.rows});
    }

    void namesKeepTheirCharacters_data()
    {
        QTest::addColumn<bool>("guide");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::newRow("fullwidth number signs") << false << 54 << QStringLiteral("\uff03If...\uff03Endif");
        QTest::newRow("apostrophe") << false << 269 << "Rem, //, '";
        QTest::newRow("blank after Graphics") << false << 429 << "Graphics ";
        QTest::newRow("exceptions start") << false << 363 << "COMException";
        QTest::newRow("end of first part") << false << 579 << "Xor";
        QTest::newRow("two blanks before >>") << false << 717 << "Reporting  >>";
        QTest::newRow("last") << false << 925 << "VavaCloud.RemoteNotifications.Message";
        QTest::newRow("guide, one blank") << true << 22 << "Web ";
        QTest::newRow("guide, two blanks") << true << 33 << "Introduction  ";
        QTest::newRow("guide, three blanks") << true << 26 << "Console apps   ";
        QTest::newRow("guide, four blanks") << true << 29 << "Web    ";
        QTest::newRow("guide, six blanks") << true << 152 << "Web      ";
        QTest::newRow("guide, no-break space") << true << 17 << QStringLiteral("Moving to API 2.0\u00a0");
        QTest::newRow("guide, no-break space, Desktop") << true << 27 << QStringLiteral("Desktop\u00a0");
        QTest::newRow("guide, API two blanks") << true << 229 << "Web  ";
        QTest::newRow("guide, apostrophe") << true << 89 << "Getting the user's location from their mobile device";
    }

    void namesKeepTheirCharacters()
    {
        QFETCH(bool, guide);
        QFETCH(int, position);
        QFETCH(QString, name);
        QCOMPARE((guide ? library->linksMisc : library->links).key(position), name);
    }

    void theGuide()
    {
        const Dictionary &guide = library->linksMisc;
        QCOMPARE(BuiltInCatalogues::guide.rows.size(), 234u);
        QVERIFY(BuiltInCatalogues::guide.copies.empty());
        QCOMPARE(guide.count(), 232);
        using namespace GuideSections;
        const std::pair<qsizetype, QString> boundaries[] = {
            {start.first, "Introduction"},
            {start.last, "Debugging"},
            {topics.first, "________  Advanced features"},
            {topics.last, "VavaScript functions"},
            {resources.first, "API 2 guidelines"},
            {resources.last, "End User License Agreement"},
            {languageGuide.first, QStringLiteral("\u2014\u2014 Using the Vava language")},
            {languageGuide.last, "Reserved Words"},
            {api.first, "Language"},
            {api.last, "Vava Cloud"},
            {21, "Mobile  "},
            {196, "Data Types"},
            {225, "Tex  t"},
        };
        for (const auto &[position, title] : boundaries)
            QCOMPARE(guide.key(position), title);
        // The two repeated rows merged into their first positions and gave them their pages.
        QCOMPARE(guide.lookup(u"data TYPES", QString()), lang(u"api/data_types/index.html"));
        QCOMPARE(guide.lookup(u"Mobile  ", QString()), lang(u"api/mobile/index.html"));
        QCOMPARE(guide.lookup(u"Introduction", QString()), lang(u"getting_started/introduction/index.html"));
    }

    void guideAddresses()
    {
        // Every row follows the form of its block unless listed here (by position).
        const QSet<int> topicFolders = {19, 20, 21, 22, 27, 28, 29, 32, 40, 41, 55, 116, 148, 150, 152};
        const QSet<int> resourceFolders = {184, 188, 189, 190};
        const QHash<int, QString> others = {
            {53, "topics/databases/adding-_updating_and_deleting_rows.html"},
            {117, "topics/printing/the_report_editor/displaying_reports.html"},
            {118, "topics/printing/the_report_editor/report_editor_controls.html"},
            {120, "topics/raspberry_pi/_making_a_led_light_blink_part_i.html"},
            {121, "topics/raspberry_pi/_making_a_led_light_blink_part_ii.html"},
            {165, "topics/windows/activex-_com_and_ole.html"},
            {194, "getting_started/using_the_vava_language/index.html"},
            {225, "api/text/index.html"},
            {227, "api/user_interface/desktop/index.html"},
            {228, "api/user_interface/web/index.html"},
            {231, "api/vavacloud/index.html"},
            // Its stored page ended at an encoded apostrophe; this is the page the topic rule gives.
            {89, "topics/ios/getting_the_user's_location_from_their_mobile_device.html"},
            // Repeated keys: the later row's page.
            {21, "api/mobile/index.html"},
            {196, "api/data_types/index.html"},
        };
        QString section;
        for (int position = 0; position < 232; ++position) {
            const QString title = library->linksMisc.key(position);
            const QString page = guidePageName(title);
            const bool header = title.startsWith(QLatin1String("________  "));
            if (header)
                section = guidePageName(title.mid(10));
            QString expected;
            if (others.contains(position))
                expected = others[position];
            else if (position <= GuideSections::start.last)
                expected = "getting_started/" + page + "/index.html";
            else if (header)
                expected = "topics/" + section + "/index.html";
            else if (position <= GuideSections::topics.last)
                expected
                    = "topics/" + section + '/' + page + (topicFolders.contains(position) ? "/index.html" : ".html");
            else if (position <= GuideSections::resources.last - 2)
                expected = "resources/" + page + (resourceFolders.contains(position) ? "/index.html" : ".html");
            else if (position <= GuideSections::resources.last)
                expected = "fine_print/" + page + ".html";
            else if (position <= GuideSections::languageGuide.last)
                expected = "getting_started/using_the_vava_language/" + page + ".html";
            else
                expected = "api/" + page + "/index.html";
            QCOMPARE(library->linksMisc.lookup(title, QString()), lang(expected));
        }
    }

    void onlyLanguageHoldsTheFallbackPage()
    {
        const QString fallback = quorlLib::fallbackAddress();
        for (const Dictionary *catalogue :
             {&library->links, &library->linksMisc, &library->linksMBS, &library->linksEin}) {
            for (const auto &entry : *catalogue) {
                QVERIFY(!entry.value.isEmpty());
                QCOMPARE(TextOrder::equal(entry.value, fallback), entry.key == QLatin1String("Language"));
            }
        }
    }

    void guideTitlesAreInNoOtherCatalogue()
    {
        checkNoTwoNamesFold({BuiltInCatalogues::guide.rows.first(212), BuiltInCatalogues::languageReference1.rows,
                             BuiltInCatalogues::languageReference2.rows, BuiltInCatalogues::einhugur.rows});
        checkNoTwoNamesFold({BuiltInCatalogues::guide.rows.first(212), BuiltInCatalogues::mbs.rows});
    }

    void mbs()
    {
        const CatalogueTable &mbs = BuiltInCatalogues::mbs;
        checkOneCopyStep(mbs, 2842, 2842);
        QCOMPARE(mbs.rows[0].name.toString(), QStringLiteral("ACAccountCredentialMBS"));
        QCOMPARE(mbs.rows[1].name.toString(), QStringLiteral("ACAccountMBS"));
        int endInMBS = 0;
        for (const CatalogueRow &row : mbs.rows) {
            const QString name = row.name.toString();
            QVERIFY(!name.isEmpty());
            QCOMPARE(row.address.toString(), BuiltInCatalogues::mbsDoc.toString() + QLatin1String("/class-")
                                                 + name.toLower() + QLatin1String(".shtml"));
            endInMBS += name.endsWith(QLatin1String("MBS"));
        }
        QCOMPARE(endInMBS, 2767);
        checkNoTwoNamesFold({mbs.rows});
    }

    void namesSharedWithTheLanguageReference()
    {
        QHash<QString, QString> languageSpelling;
        for (const auto &entry : library->links)
            languageSpelling.insert(entry.key.toLower(), entry.key);
        QStringList caseOnly;
        int shared = 0;
        for (const auto &entry : library->linksMBS) {
            const auto language = languageSpelling.constFind(entry.key.toLower());
            if (language == languageSpelling.cend())
                continue;
            ++shared;
            if (*language != entry.key)
                caseOnly << entry.key;
        }
        QCOMPARE(shared, 73);
        QCOMPARE(caseOnly, (QStringList{"Checkbox", "DesktopListbox", "DesktopProgressbar", "DesktopScrollBar",
                                        "Groupbox", "Listbox", "Memoryblock", "Radiobutton", "ScrollBar"}));
        QVERIFY(library->linksMBS.contains(u"Graphics"));
        QVERIFY(!library->links.contains(u"Graphics"));
    }

    void einhugur()
    {
        const CatalogueTable &ein = BuiltInCatalogues::einhugur;
        checkOneCopyStep(ein, 10, 9);
        const QStringList names = {"EinhugurJSONIII",    "JSONArray",          "JSONArrayIterator", "JSONDocument",
                                   "JSONObjectEntry",    "JSONObjectIterator", "JSONParserError",   "JSONPrimitive",
                                   "JSONSchemaDocument", "JSONSchemaValidator"};
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(ein.rows[i].name.toString(), names[i]);
            QCOMPARE(ein.rows[i].address.toString(),
                     BuiltInCatalogues::einDoc.toString()
                         + (i < 3 ? QStringLiteral("/index.html") : "/Data/" + names[i] + ".html"));
        }
    }
};

QTEST_APPLESS_MAIN(tst_Catalogues)
#include "tst_Catalogues.moc"
