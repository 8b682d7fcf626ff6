#include "HttpServer.h"
#include "MessageLog.h"
#include "Session.h"
#include "TestSupport.h"
#include "ViewerModule.h"
#include "WebEngineTestMain.h"
#include "WinQuorl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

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

QUrl urlOf(QWidget *view)
{
    return view->property("url").toUrl();
}

// The file name of the page the view shows.
QString pageOf(QWidget *view)
{
    return urlOf(view).fileName();
}

QString titleOf(QWidget *view)
{
    return view->property("title").toString();
}

// Waits until the view shows the page named `page`, loaded (or failed, when `loads` is false)
// since `finished` began to record. It waits on the signal itself: a polling wait sleeps between
// rounds, and the engine gets its work done only in the event loop.
bool showsPage(QWidget *view, QSignalSpy &finished, const QString &page, bool loads = true)
{
    while (finished.isEmpty() || finished.last().first().toBool() != loads || pageOf(view) != page) {
        if (!finished.wait(30000))
            return false;
    }
    return true;
}

// A fixture page's address with a query, such as the address of the test's web server.
QString withQuery(const QString &page, const QString &query)
{
    QUrl address(fixture(page));
    address.setQuery(query);
    return address.toString();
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

    // The viewer window on a fixture page (an address with a query, perhaps), chosen as a name is,
    // once the page has loaded (or failed to, when `loads` is false); null if it did not.
    QWidget *viewerOn(const QString &address, bool loads = true)
    {
        const QString page = QUrl(address).isRelative() ? fixture(address) : address;
        QWidget *window = display(page);
        QWidget *view = viewOf(window);
        if (!view)
            return nullptr;
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        return showsPage(view, finished, QUrl(page).fileName(), loads) ? window : nullptr;
    }

    // Escape in the viewer, which loads the chosen page again.
    static void pressEscape(QWidget *window)
    {
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_Escape);
    }

    // Follows a link in the page as its own script would, to a page beside it.
    static void follow(QWidget *view, const QString &page)
    {
        view->setProperty("url", urlOf(view).resolved(QUrl(page)));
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
            QTRY_COMPARE(browser.opened().size(), 1);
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
        // Served from its folder: as a file: page, the engine would let it read any of the user's files.
        QVERIFY(!urlOf(view).isLocalFile());

        // An open viewer is asked once, and stays the one viewer.
        QSignalSpy asked(window, SIGNAL(loadRequested(QString)));
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        QCOMPARE(display(fixture("other.html")), window);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), fixture("other.html"));
        QVERIFY(showsPage(view, finished, QStringLiteral("other.html")));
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
        follow(view, QStringLiteral("other.html"));
        QVERIFY(showsPage(view, finished, QStringLiteral("other.html")));

        finished.clear();
        pressEscape(window);
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
    }

    void escapeLeavesAPageThatAsksToStay()
    {
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        follow(view, QStringLiteral("leaving.html"));
        QVERIFY(showsPage(view, finished, QStringLiteral("leaving.html")));
        // A page may ask before it is left only once it has been used.
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(titleBecomes(view, QStringLiteral("Used")));

        finished.clear();
        pressEscape(window);
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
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
        QCOMPARE(pageOf(view), QStringLiteral("links.html"));
        QCOMPARE(launched.opened, QStringList());
        QCOMPARE(browser.opened(), QStringList());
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
        QVERIFY(showsPage(view, finished, QStringLiteral("other.html")));

        finished.clear();
        pressEscape(window);
        QVERIFY(showsPage(view, finished, QStringLiteral("links.html")));
    }

    void aLocalPageReadsOnlyItsOwnFolder_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("secretSent");
        const QString own = QStringLiteral("image loaded, style applied, script ran, ");
        // The same secrets inside the page's folder show that each route would have read them.
        QTest::newRow("files beside its folder")
            << QString()
            << own
                   + "request refused, fetch refused, absolute refused, symlink refused, frame refused, "
                     "object refused, worker refused, sharedWorker refused, jsonModule refused, "
                     "cssModule refused, styleSheet refused, cssImport refused, scriptError refused, "
                     "track refused, canvas refused"
            << false;
        // The engine has no fetch() for addresses of the program's own.
        QTest::newRow("files in its folder")
            << QStringLiteral("inside/")
            << own
                   + "request read, fetch refused, absolute refused, symlink refused, frame read, object read, "
                     "worker read, sharedWorker read, jsonModule read, cssModule read, styleSheet read, "
                     "cssImport read, scriptError read, track read, canvas read"
            << true;
    }

    void aLocalPageReadsOnlyItsOwnFolder()
    {
        QFETCH(QString, target);
        QFETCH(QString, report);
        QFETCH(bool, secretSent);
        HttpServer receiver;
        MessageLog log;
        QString query = QStringLiteral("receiver=") + receiver.address();
        if (!target.isEmpty())
            query += QStringLiteral("&target=") + target;
        QWidget *window = viewerOn(withQuery("docs/reader.html", query));
        QVERIFY(window);
        QVERIFY2(titleBecomes(viewOf(window), report), qPrintable(titleOf(viewOf(window))));

        // Every route reported what it got, by a request and a web socket.
        QTRY_VERIFY(receiver.requests.size() >= 2 * (report.count(QLatin1Char(',')) - 2));
        const bool sent = std::any_of(receiver.requests.cbegin(), receiver.requests.cend(),
                                      [](const QByteArray &request) { return request.contains("QUORLSECRET7Q3"); });
        QCOMPARE(sent, secretSent);
        // One line each for the file: address and the link out of the folder.
        QVERIFY(log.contains(QStringLiteral("refused file:///etc/passwd: ")));
        QVERIFY(log.contains(QStringLiteral("refused quorl-doc://page/linked/secret.txt: ")));
    }

    void onlyAWebDownloadAfterAClickReachesTheBrowser_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("refusal"); // empty: handed to the browser
        QTest::newRow("from the web") << 0 << QString();
        QTest::newRow("made by the page") << 1 << QStringLiteral("not handing blob:");
        QTest::newRow("data") << 2 << QStringLiteral("not handing data:");
        QTest::newRow("a local file") << 3 << QStringLiteral("not handing quorl-doc:");
    }

    void onlyAWebDownloadAfterAClickReachesTheBrowser()
    {
        QFETCH(int, link);
        QFETCH(QString, refusal);
        BrowserCatcher browser;
        HttpServer server;
        MessageLog log;
        QWidget *window = viewerOn(withQuery("downloads.html", QStringLiteral("receiver=") + server.address()));
        QVERIFY(window);
        QWidget *view = viewOf(window);
        clickLink(view, link);
        if (refusal.isEmpty()) {
            QTRY_COMPARE(browser.opened(), QStringList{server.address() + QStringLiteral("/archive.zip")});
        } else {
            QTRY_VERIFY(log.contains(refusal));
            QCOMPARE(browser.opened(), QStringList());
        }
        QCOMPARE(pageOf(view), QStringLiteral("downloads.html"));
    }

    void localFilesNeverReachTheDesktop_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a script as the page's location") << 0 << QStringLiteral("refused file:///tmp/");
        QTest::newRow("a desktop entry downloaded")
            << 1 << QStringLiteral("not handing quorl-doc://page/launch.desktop");
        QTest::newRow("a program in a new window") << 2 << QStringLiteral("refused file:///usr/bin/env");
    }

    void localFilesNeverReachTheDesktop()
    {
        QFETCH(int, link);
        QFETCH(QString, refusal);
        SchemeCatcher launched(QStringLiteral("file"));
        BrowserCatcher browser;
        MessageLog log;
        QWidget *window = viewerOn("local-files.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        clickLink(view, link);
        QTRY_VERIFY2(log.contains(refusal), qPrintable(log.messages.join(QLatin1Char('\n'))));
        QCOMPARE(launched.opened, QStringList());
        QCOMPARE(browser.opened(), QStringList());
        QCOMPARE(pageOf(view), QStringLiteral("local-files.html"));
    }

    void aPageDownloadingInALoopReachesTheBrowserOncePerClick()
    {
        BrowserCatcher browser;
        HttpServer server;
        QSignalSpy handedOver(&session->windows.browser(), &BrowserLauncher::finished);
        QWidget *window = viewerOn(withQuery("downloading.html", QStringLiteral("receiver=") + server.address()));
        QVERIFY(window);
        QTRY_VERIFY(server.requestsFor("/archive.zip") >= 5);
        QCOMPARE(handedOver.count(), 0);

        QTest::mouseClick(viewOf(window)->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(browser.opened(), QStringList{server.address() + QStringLiteral("/archive.zip")});
        const qsizetype seen = server.requestsFor("/archive.zip");
        QTRY_VERIFY(server.requestsFor("/archive.zip") >= seen + 5);
        QCOMPARE(handedOver.count(), 1);
        QCOMPARE(browser.opened().size(), 1);
    }

    void aPageCannotOpenAFileDialog()
    {
        MessageLog log;
        QWidget *window = viewerOn("upload.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(titleBecomes(view, QStringLiteral("asked")));
        // Answered with no files and no dialog: the dialog would stand in front of the palette.
        QTRY_VERIFY(log.contains(QStringLiteral("refused a page's request for files")));
        QVERIFY(dialogs->shown.isEmpty());
    }

    void theNextPageShowsWhateverThePageDoes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("doing"); // the title once the page is at it
        QTest::newRow("a thousand windows opened") << QStringLiteral("popups.html") << QStringLiteral("Pop-ups");
        QTest::newRow("a script that never ends") << QStringLiteral("busy.html") << QStringLiteral("Busy for ever");
    }

    void theNextPageShowsWhateverThePageDoes()
    {
        QFETCH(QString, page);
        QFETCH(QString, doing);
        QWidget *window = viewerOn(page);
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QVERIFY(titleBecomes(view, doing));

        // Another page of the same folder, which would wait behind a stuck page's process.
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        display(fixture("page.html"));
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
        QCOMPARE(titleOf(view), QStringLiteral("Fixture page"));

        follow(view, page);
        QVERIFY(titleBecomes(view, doing));
        finished.clear();
        pressEscape(window);
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
    }

    void aPageWhoseProcessEndsSaysSo()
    {
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        const QList<QObject *> children = view->findChildren<QObject *>();
        const auto page = std::find_if(children.cbegin(), children.cend(),
                                       [](QObject *child) { return child->inherits("QWebEnginePage"); });
        QVERIFY(page != children.cend());
        const qint64 process = (*page)->property("renderProcessPid").toLongLong();
        QVERIFY(process > 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^the page stopped: ")));
        QCOMPARE(::kill(pid_t(process), SIGKILL), 0);
        QVERIFY2(titleBecomes(view, QStringLiteral("Page stopped")), qPrintable(titleOf(view)));

        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        pressEscape(window);
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
    }
};

WEBENGINE_TEST_MAIN(tst_WinDoc)

#include "tst_WinDoc.moc"
