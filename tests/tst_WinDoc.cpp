#include "Session.h"
#include "TestSupport.h"
#include "ViewerModule.h"
#include "WebEngineTestMain.h"
#include "WinQuorl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using TestSupport::fixture;

namespace {

// Set for the process that checks, on its own, what showing the first page maps.
constexpr char freshProcess[] = "QUORL_TST_WINDOC_FRESH_PROCESS";

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The web view is reached by name and through Qt's meta-object system, so that this test does
// not link the web engine itself.
QWidget *viewOf(QWidget *window)
{
    return window ? window->findChild<QWidget *>(QStringLiteral("Docviewer")) : nullptr;
}

QString urlOf(QWidget *view)
{
    return view->property("url").toUrl().toString();
}

QString titleOf(QWidget *view)
{
    return view->property("title").toString();
}

// Waits until the view shows `address`, loaded (or failed, when `loads` is false) since `finished`
// began to record. It waits on the signal itself: a polling wait sleeps between rounds, and the
// engine gets its work done only in the event loop.
bool showsPage(QWidget *view, QSignalSpy &finished, const QString &address, bool loads = true)
{
    while (finished.isEmpty() || finished.last().first().toBool() != loads || urlOf(view) != address) {
        if (!finished.wait(30000))
            return false;
    }
    return true;
}

// Waits until the page's title reads `title`.
bool titleBecomes(QWidget *view, const QString &title)
{
    QSignalSpy changed(view, SIGNAL(titleChanged(QString)));
    while (titleOf(view) != title) {
        if (!changed.wait(30000))
            return false;
    }
    return true;
}

// The link in row `row` of links.html, clicked as a user would.
void clickLink(QWidget *view, int row)
{
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(150, 20 + 50 * row));
}

} // namespace

// Records, and closes, every dialog box put up while it lives: a page that opens one fails the
// test instead of stopping it.
class DialogCatcher final : public QObject
{
public:
    DialogCatcher() { qApp->installEventFilter(this); }
    ~DialogCatcher() override { qApp->removeEventFilter(this); }

    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only shown objects are asked what they are: events reach others mid-construction too.
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            shown.append(window->windowTitle());
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        } else if (window->isModal()) {
            shown.append(window->windowTitle());
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }
};

// Catches what would go to the desktop's program for one scheme, for as long as it lives.
class SchemeCatcher final : public QObject
{
    Q_OBJECT

public:
    explicit SchemeCatcher(const QString &scheme)
        : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~SchemeCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    QStringList opened;

public slots:
    void open(const QUrl &url) { opened.append(url.toString()); }

private:
    QString m_scheme;
};

// The real viewer window, from the module the program loads.
class tst_WinDoc : public QObject
{
    Q_OBJECT

    std::unique_ptr<Session> session;
    std::unique_ptr<DialogCatcher> dialogs;

    QWidget *display(const QString &address)
    {
        session->pelk->wLink = address;
        session->pelk->displayDoc();
        return session->windows.openViewerWindow();
    }

    // The viewer window on a fixture page, chosen as a name is, once the page has loaded (or
    // failed to, when `loads` is false); null if it did not.
    QWidget *viewerOn(const QString &page, bool loads = true)
    {
        QWidget *window = display(fixture(page));
        QWidget *view = viewOf(window);
        if (!view)
            return nullptr;
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        return showsPage(view, finished, fixture(page), loads) ? window : nullptr;
    }

private slots:
    void init()
    {
        dialogs = std::make_unique<DialogCatcher>();
        session = std::make_unique<Session>();
    }

    void cleanup()
    {
        session.reset();
        const QStringList shown = std::exchange(dialogs, nullptr)->shown;
        QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("dialogs shown: ") + shown.join(QStringLiteral(", "))));
    }

    void theWebEngineLoadsOnlyWithTheFirstPage()
    {
        // Only a process that has shown no page can tell; this one may have shown some already.
        if (!qEnvironmentVariableIsSet(freshProcess)) {
            QProcess fresh;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QLatin1String(freshProcess), QStringLiteral("1"));
            fresh.setProcessEnvironment(environment);
            fresh.setProcessChannelMode(QProcess::MergedChannels);
            fresh.start(QCoreApplication::applicationFilePath(), {QLatin1String(QTest::currentTestFunction())});
            QVERIFY2(fresh.waitForFinished(120000), "the fresh process did not finish");
            const QByteArray output = fresh.readAll();
            QVERIFY2(fresh.exitStatus() == QProcess::NormalExit && fresh.exitCode() == 0, output.constData());
            return;
        }

        QVERIFY(!webEngineMapped());
        session->pelk->showDocQuorl = false;
        {
            BrowserCatcher browser;
            session->pelk->wordLook(QStringLiteral("Abs"));
            QCOMPARE(browser.opened.size(), 1);
        }
        session->pelk->showDocQuorl = true;
        QVERIFY(!webEngineMapped());
        QVERIFY(!session->windows.viewerModuleLoaded());

        QWidget *window = display(fixture("page.html"));
        QVERIFY(window);
        QVERIFY(webEngineMapped());
        QCOMPARE(window->objectName(), QStringLiteral("WinDoc"));
        QCOMPARE(window->size(), QSize(628, 774));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void aLocalPageLoads()
    {
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QCOMPARE(titleOf(view), QStringLiteral("Fixture page"));
        QVERIFY(window->windowTitle().isEmpty());

        // An open viewer is asked once, and stays the one viewer.
        QSignalSpy asked(window, SIGNAL(loadRequested(QString)));
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        QCOMPARE(display(fixture("other.html")), window);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), fixture("other.html"));
        QVERIFY(showsPage(view, finished, fixture("other.html")));
        QCOMPARE(titleOf(view), QStringLiteral("Other fixture"));
    }

    void theViewFillsTheWindow()
    {
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        for (const QSize size : {QSize(900, 500), QSize(200, 1000), QSize(628, 774)}) {
            window->resize(size);
            QCOMPARE(viewOf(window)->geometry(), QRect(QPoint(0, 0), size));
        }
        auto *go = window->findChild<QPushButton *>(QStringLiteral("PushButton2"));
        QCOMPARE(go->geometry(), QRect(550, 785, 71, 26));
        QCOMPARE(go->text(), QStringLiteral("go"));
    }

    void escapeGoesBackToTheChosenPage()
    {
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        // As if a link in the page was followed: the view navigates by itself.
        view->setProperty("url", QUrl(fixture("other.html")));
        QVERIFY(showsPage(view, finished, fixture("other.html")));

        finished.clear();
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(showsPage(view, finished, fixture("page.html")));
    }

    void escapeLeavesAPageThatAsksToStay()
    {
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        view->setProperty("url", QUrl(fixture("leaving.html")));
        QVERIFY(showsPage(view, finished, fixture("leaving.html")));
        // A page may ask before it is left only once it has been used.
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(titleBecomes(view, QStringLiteral("Used")));

        finished.clear();
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(showsPage(view, finished, fixture("page.html")));
    }

    void copyPutsTheSelectionOnTheClipboard()
    {
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QGuiApplication::clipboard()->clear();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->findChild<QAction *>(QStringLiteral("EditSelectAll"))->trigger();
        window->findChild<QAction *>(QStringLiteral("EditClear"))->trigger();
        window->findChild<QAction *>(QStringLiteral("EditCopy"))->trigger();
        QTRY_VERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Returns the absolute value.")));
    }

    void aMissingPageShowsTheEnginesOwnError()
    {
        QWidget *window = viewerOn("no-such-page.html", false);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void aClosedViewerIsMadeAnew()
    {
        QPointer<QWidget> window = viewerOn("page.html");
        QVERIFY(window);
        window->resize(300, 300);
        window->close();
        QTRY_VERIFY(!window);
        QWidget *again = viewerOn("page.html");
        QVERIFY(again);
        QCOMPARE(again->size(), QSize(628, 774));
    }

    void aPageThatKeepsAskingHoldsNothingUp()
    {
        QWidget *window = viewerOn("dialogs.html");
        QVERIFY(window);
        // Each confirm and prompt is answered as cancelled, at once and unseen.
        QVERIFY2(titleBecomes(viewOf(window), QStringLiteral("0 of 50 confirmed, 0 of 50 answered")),
                 qPrintable(titleOf(viewOf(window))));
        QVERIFY(dialogs->shown.isEmpty());

        WinQuorl *main = session->windows.mainWindow();
        QTest::keyClicks(main->SearchField1(), QStringLiteral("abs"));
        QTRY_VERIFY(main->languageList()->count() > 0);
        QCOMPARE(main->languageList()->item(0)->text(), QStringLiteral("Abs"));
    }

    void linksToOtherProgramsAreRefused_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("address");
        QTest::newRow("custom scheme") << 0 << QStringLiteral("quorl-test://launch/now");
        QTest::newRow("secure shell") << 1 << QStringLiteral("ssh://host.example.org");
    }

    void linksToOtherProgramsAreRefused()
    {
        QFETCH(int, link);
        QFETCH(QString, address);
        SchemeCatcher launched(QUrl(address).scheme());
        BrowserCatcher browser;
        QWidget *window = viewerOn("links.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);

        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^not following ") + QRegularExpression::escape(address)));
        clickLink(view, link);
        QVERIFY(finished.wait(30000));
        QCOMPARE(urlOf(view), fixture("links.html"));
        QCOMPARE(launched.opened, QStringList());
        QCOMPARE(browser.opened, QStringList());
    }

    void linksOpenTheirPageInTheViewer_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("a link to another local page") << 2;
        QTest::newRow("a link to a new window") << 3;
        QTest::newRow("a script opening a window") << 4;
    }

    void linksOpenTheirPageInTheViewer()
    {
        QFETCH(int, link);
        QWidget *window = viewerOn("links.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);

        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        clickLink(view, link);
        QVERIFY(showsPage(view, finished, fixture("other.html")));

        finished.clear();
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(showsPage(view, finished, fixture("links.html")));
    }

    void aLocalPageLoadsItsOwnFilesButCannotReadOthers()
    {
        QWidget *window = viewerOn("local.html");
        QVERIFY(window);
        // The page's script writes what it found into the title, so it ran too.
        QVERIFY2(
            titleBecomes(viewOf(window), QStringLiteral("image loaded, style applied, request refused, frame refused")),
            qPrintable(titleOf(viewOf(window))));
    }

    void aDownloadGoesToTheBrowser()
    {
        BrowserCatcher browser;
        QWidget *window = viewerOn("links.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        clickLink(view, 5);
        QTRY_COMPARE(browser.opened, QStringList{fixture("archive.zip")});
        QCOMPARE(urlOf(view), fixture("links.html"));
    }
};

WEBENGINE_TEST_MAIN(tst_WinDoc)

#include "tst_WinDoc.moc"
