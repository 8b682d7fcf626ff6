#include "LineControl.h"
#include "Session.h"
#include "TestSupport.h"
#include "winPref.h"
#include "WinQuorl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

class tst_winPref : public QObject
{
    Q_OBJECT

    std::unique_ptr<Session> session;
    WinQuorl *main = nullptr;

    winPref *open()
    {
        main->PrefBut()->click();
        winPref *preferences = session->windows.preferencesWindow();
        return QTest::qWaitForWindowExposed(preferences) ? preferences : nullptr;
    }

    // The windows an X property lists, as xprop reads it.
    static QList<WId> xprop(WId window, const char *property)
    {
        QProcess process;
        process.start(QStringLiteral("xprop"),
                      window ? QStringList{"-id", QString::number(window), property} : QStringList{"-root", property});
        process.waitForFinished();
        const QString out = QString::fromLatin1(process.readAllStandardOutput());
        QList<WId> windows;
        static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
        for (const QRegularExpressionMatch &match : id.globalMatch(out))
            windows << match.captured().toULongLong(nullptr, 16);
        return windows;
    }

    // The managed windows from bottom to top.
    static QList<WId> stacking() { return xprop(0, "_NET_CLIENT_LIST_STACKING"); }

    static bool windowManagerRuns()
    {
        return QGuiApplication::platformName() == QLatin1String("xcb")
               && !xprop(0, "_NET_SUPPORTING_WM_CHECK").isEmpty();
    }

    QStringList listed() const
    {
        QStringList rows;
        for (int i = 0; i < main->languageList()->count(); ++i)
            rows << main->languageList()->item(i)->text();
        return rows;
    }

    QStringList search(const QString &text)
    {
        main->SearchField1()->setText(text);
        return listed();
    }

private slots:
    void init()
    {
        session = std::make_unique<Session>(Session::Viewer::Fake);
        main = session->windows.mainWindow();
    }

    void cleanup() { session.reset(); }

    void firstOpeningShowsTheDefaults()
    {
        winPref *preferences = open();
        QVERIFY(preferences);
        QCOMPARE(preferences->objectName(), QStringLiteral("winPref"));
        QVERIFY(preferences->RadioPelk()->isChecked());
        QVERIFY(!preferences->RadioDefault()->isChecked());
        QVERIFY(!preferences->CheckHideMBS()->isChecked());
        QVERIFY(!preferences->CheckHideEinh()->isChecked());
        QVERIFY(!preferences->locateEinBut()->isEnabled());
        QCOMPARE(preferences->RadioPelk()->text(), QStringLiteral("quorl"));
        QCOMPARE(preferences->pelkVersionLabel()->text(), QStringLiteral("quorl 0.1 - r 2"));
        QCOMPARE(preferences->size(), QSize(312, 313));
        QVERIFY(!(preferences->windowFlags() & Qt::WindowStaysOnTopHint));
        // Stacked above the floating main window.
        QCOMPARE(preferences->windowHandle()->transientParent(), main->windowHandle());
    }

    void preferencesStandAboveTheMainWindow()
    {
        if (!windowManagerRuns())
            QSKIP("needs an X server with a window manager");
        winPref *preferences = open();
        QVERIFY(QTest::qWaitForWindowActive(preferences));
        QCOMPARE(xprop(preferences->winId(), "WM_TRANSIENT_FOR"), QList<WId>{main->winId()});
        // Still above when the user goes back to the main window.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_VERIFY(stacking().contains(preferences->winId()));
        const QList<WId> order = stacking();
        QVERIFY(order.indexOf(preferences->winId()) > order.indexOf(main->winId()));
        QVERIFY(preferences->isVisible());
    }

    void controlsSitWhereStoredAndFollowTheirEdges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QPoint>("moveOnGrowth");
        QTest::newRow("Label1") << "Label1" << QRect(12, 8, 207, 20) << QPoint(0, 0);
        QTest::newRow("RadioPelk") << "RadioPelk" << QRect(50, 41, 76, 20) << QPoint(0, 0);
        QTest::newRow("RadioDefault") << "RadioDefault" << QRect(51, 73, 155, 20) << QPoint(0, 0);
        QTest::newRow("Line1") << "Line1" << QRect(-11, 273, 341, 2) << QPoint(0, 0);
        QTest::newRow("pelkVersionLabel") << "pelkVersionLabel" << QRect(12, 283, 90, 20) << QPoint(0, 1);
        QTest::newRow("tamwickLabel") << "tamwickLabel" << QRect(199, 283, 98, 20) << QPoint(1, 1);
        QTest::newRow("Line2") << "Line2" << QRect(-9, 176, 330, 1) << QPoint(0, 0);
        QTest::newRow("CheckHideMBS") << "CheckHideMBS" << QRect(53, 189, 174, 20) << QPoint(0, 0);
        QTest::newRow("CheckHideEinh") << "CheckHideEinh" << QRect(53, 217, 174, 20) << QPoint(0, 0);
        QTest::newRow("locateEinBut") << "locateEinBut" << QRect(35, 112, 242, 39) << QPoint(0, 0);
    }

    void controlsSitWhereStoredAndFollowTheirEdges()
    {
        QFETCH(QString, name);
        QFETCH(QRect, stored);
        QFETCH(QPoint, moveOnGrowth);
        winPref *preferences = open();
        auto *control = preferences->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), stored);
        preferences->resize(412, 363);
        QCOMPARE(control->geometry(), stored.translated(moveOnGrowth.x() * 100, moveOnGrowth.y() * 50));
    }

    void radioPairChoosesWhereThePageOpens()
    {
        BrowserCatcher browser;
        session->pelk->wordLook(QStringLiteral("Abs"));
        QCOMPARE(session->fakeViewers->made, 1);

        winPref *preferences = open();
        QTest::mouseClick(preferences->RadioDefault(), Qt::LeftButton);
        QVERIFY(!session->pelk->showDocQuorl);
        QVERIFY(preferences->RadioDefault()->isChecked());
        QVERIFY(!preferences->RadioPelk()->isChecked());
        session->pelk->wordLook(QStringLiteral("Acos"));
        QTRY_COMPARE(browser.opened().size(), 1);
        QCOMPARE(session->fakeViewers->last->loads.size(), 2);

        QTest::mouseClick(preferences->RadioPelk(), Qt::LeftButton);
        QVERIFY(session->pelk->showDocQuorl);
        QVERIFY(preferences->RadioPelk()->isChecked());
        QVERIFY(!preferences->RadioDefault()->isChecked());
        session->pelk->wordLook(QStringLiteral("Acos"));
        QCOMPARE(session->fakeViewers->last->loads.size(), 3);
        QCOMPARE(browser.opened().size(), 1);
    }

    void clickingTheSelectedRadioAgainKeepsTheSetting_data()
    {
        QTest::addColumn<bool>("showDocQuorl");
        QTest::newRow("quorl") << true;
        QTest::newRow("Default web browser") << false;
    }

    void clickingTheSelectedRadioAgainKeepsTheSetting()
    {
        QFETCH(bool, showDocQuorl);
        session->pelk->showDocQuorl = showDocQuorl;
        winPref *preferences = open();
        QRadioButton *selected = showDocQuorl ? preferences->RadioPelk() : preferences->RadioDefault();
        QRadioButton *other = showDocQuorl ? preferences->RadioDefault() : preferences->RadioPelk();
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(selected, Qt::LeftButton);
            QCOMPARE(session->pelk->showDocQuorl, showDocQuorl);
            QVERIFY(selected->isChecked());
            QVERIFY(!other->isChecked());
        }
    }

    void checkBoxes_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("mbsOn");
        QTest::addColumn<bool>("einOn");
        QTest::addColumn<int>("jsonRows");
        QTest::addColumn<int>("aRows");
        QTest::newRow("none") << QStringList() << true << true << 12 << 211;
        QTest::newRow("MBS") << QStringList{"CheckHideMBS"} << false << true << 11 << 40;
        QTest::newRow("Einhugur") << QStringList{"CheckHideEinh"} << true << false << 3 << 211;
        QTest::newRow("both") << QStringList{"CheckHideMBS", "CheckHideEinh"} << false << false << 2 << 40;
        QTest::newRow("both, other order") << QStringList{"CheckHideEinh", "CheckHideMBS"} << false << false << 2 << 40;
        QTest::newRow("MBS off and on") << QStringList{"CheckHideMBS", "CheckHideMBS"} << true << true << 12 << 211;
        QTest::newRow("repeated") << QStringList{"CheckHideMBS", "CheckHideEinh", "CheckHideMBS", "CheckHideEinh",
                                                 "CheckHideEinh"}
                                  << true << false << 3 << 211;
    }

    void checkBoxes()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, mbsOn);
        QFETCH(bool, einOn);
        QFETCH(int, jsonRows);
        QFETCH(int, aRows);
        winPref *preferences = open();
        for (const QString &box : clicks)
            QTest::mouseClick(preferences->findChild<QCheckBox *>(box), Qt::LeftButton);
        QCOMPARE(session->pelk->searchMBS, mbsOn);
        QCOMPARE(session->pelk->searchEin, einOn);
        QCOMPARE(session->pelk->wordList.size(), TestSupport::wordListSize[mbsOn][einOn]);
        QCOMPARE(search(QStringLiteral("json")).size(), jsonRows);
        QCOMPARE(search(QStringLiteral("a")).size(), aRows);
        QCOMPARE(preferences->CheckHideMBS()->isChecked(), !mbsOn);
        QCOMPARE(preferences->CheckHideEinh()->isChecked(), !einOn);
    }

    void resultsChangeAtOnceAsABoxIsTickedAndUnticked_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("otherHidden");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QStringList json = TestSupport::jsonNames();
        QStringList jsonWithoutMBS = json;
        jsonWithoutMBS.removeOne(QStringLiteral("JSONMBS"));
        const QStringList languageOnly{"JSON", "JSONException"};
        QTest::newRow("MBS, an MBS name")
            << "CheckHideMBS" << false << "zstd" << QStringList{"ZStdMBS"} << QStringList();
        QTest::newRow("MBS, mixed") << "CheckHideMBS" << false << "json" << json << jsonWithoutMBS;
        QTest::newRow("MBS, Einhugur hidden")
            << "CheckHideMBS" << true << "json" << QStringList{"JSON", "JSONException", "JSONMBS"} << languageOnly;
        QTest::newRow("Einhugur, mixed") << "CheckHideEinh" << false << "json" << json
                                         << QStringList{"JSON", "JSONException", "JSONMBS"};
        QTest::newRow("Einhugur, MBS hidden") << "CheckHideEinh" << true << "json" << jsonWithoutMBS << languageOnly;
        QTest::newRow("Einhugur, no name of it")
            << "CheckHideEinh" << false << "abs" << QStringList{"Abs"} << QStringList{"Abs"};
        QTest::newRow("MBS, empty text") << "CheckHideMBS" << false << "" << QStringList() << QStringList();
    }

    void resultsChangeAtOnceAsABoxIsTickedAndUnticked()
    {
        QFETCH(QString, box);
        QFETCH(bool, otherHidden);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        winPref *preferences = open();
        QCheckBox *check = preferences->findChild<QCheckBox *>(box);
        if (otherHidden) {
            QTest::mouseClick(check == preferences->CheckHideMBS() ? preferences->CheckHideEinh()
                                                                   : preferences->CheckHideMBS(),
                              Qt::LeftButton);
        }
        QCOMPARE(search(text), shown);

        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(listed(), hidden);
        // Every row still listed opens its own page, none the fallback.
        for (int row = 0; row < main->languageList()->count(); ++row) {
            main->languageList()->setCurrentRow(row);
            QVERIFY2(session->pelk->wLink != quorlLib::fallbackAddress(), qPrintable(listed().at(row)));
        }

        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(listed(), shown);
    }

    // The user closed the palette while a page and the preferences stay open: the boxes still
    // rebuild the word list, and make no palette anew.
    void aClosedMainWindowStaysClosedAsBoxesAreTickedAndUnticked_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("MBS") << QStringList{"CheckHideMBS", "CheckHideMBS"};
        QTest::newRow("Einhugur") << QStringList{"CheckHideEinh", "CheckHideEinh"};
        QTest::newRow("both") << QStringList{"CheckHideMBS", "CheckHideEinh", "CheckHideMBS", "CheckHideEinh"};
    }

    void aClosedMainWindowStaysClosedAsBoxesAreTickedAndUnticked()
    {
        QFETCH(QStringList, clicks);
        search(QStringLiteral("json"));
        main->languageList()->setCurrentRow(0);
        QCOMPARE(session->fakeViewers->made, 1);
        winPref *preferences = open();
        QPointer<WinQuorl> closed = main;
        main->close();
        QTRY_VERIFY(!closed);
        main = nullptr;

        for (const QString &box : clicks) {
            QTest::mouseClick(preferences->findChild<QCheckBox *>(box), Qt::LeftButton);
            QCOMPARE(session->pelk->searchMBS, !preferences->CheckHideMBS()->isChecked());
            QCOMPARE(session->pelk->searchEin, !preferences->CheckHideEinh()->isChecked());
            QCOMPARE(session->pelk->wordList.size(),
                     TestSupport::wordListSize[session->pelk->searchMBS][session->pelk->searchEin]);
            QVERIFY2(!session->windows.openMainWindow(), qPrintable(box));
            const QWidgetList windows = QApplication::topLevelWidgets();
            QVERIFY2(std::none_of(windows.begin(), windows.end(),
                                  [](QWidget *window) { return qobject_cast<WinQuorl *>(window); }),
                     qPrintable(box));
        }
    }

    void aNewWindowShowsTheSettingsAsTheyStand()
    {
        winPref *preferences = open();
        QTest::mouseClick(preferences->RadioDefault(), Qt::LeftButton);
        QTest::mouseClick(preferences->CheckHideEinh(), Qt::LeftButton);
        QPointer<winPref> first = preferences;
        preferences->close();
        QTRY_VERIFY(!first);

        preferences = open();
        QVERIFY(!preferences->RadioPelk()->isChecked());
        QVERIFY(preferences->RadioDefault()->isChecked());
        QVERIFY(!preferences->CheckHideMBS()->isChecked());
        QVERIFY(preferences->CheckHideEinh()->isChecked());
        // Opening rebuilt nothing.
        QCOMPARE(session->pelk->wordList.size(), TestSupport::wordListSize[1][0]);
    }
};

QTEST_MAIN(tst_winPref)
#include "tst_winPref.moc"
