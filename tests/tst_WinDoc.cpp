#include "DocFileType.h"
#include "HttpServer.h"
#include "LetterLateness.h"
#include "MessageLog.h"
#include "PermissionsBind.h"
#include "Session.h"
#include "TestSupport.h"
#include "ViewerModule.h"
#include "WebEngineStartCheck.h"
#include "WebEngineTestMain.h"
#include "winPref.h"
#include "WinQuorl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QOpenGLContext>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::fixture;

namespace {

// Set for a process that runs one test function on its own.
constexpr char freshProcess[] = "QUORL_TST_WINDOC_FRESH_PROCESS";

// Runs the current test function again in a process of its own, and tells whether that passed.
// For what only a process that has shown no page can tell, and what leaves the engine unusable.
bool passesInAFreshProcess(QByteArray *output)
{
    // Its temporary files go in a folder of this process's, which outlives it: one that hangs is
    // killed as `fresh` goes, and one that crashes ends, before either can remove its own.
    QTemporaryDir temporary;
    QProcess fresh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(freshProcess), QStringLiteral("1"));
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    fresh.setProcessEnvironment(environment);
    fresh.setProcessChannelMode(QProcess::MergedChannels);
    fresh.start(QCoreApplication::applicationFilePath(), {QLatin1String(QTest::currentTestFunction())});
    const bool finished = fresh.waitForFinished(120000);
    *output = fresh.readAll();
    return finished && fresh.exitStatus() == QProcess::NormalExit && fresh.exitCode() == 0;
}

// Runs the rest of the test function in a process of its own instead, and passes on its result.
#define IN_A_FRESH_PROCESS()                                                                                           \
    if (!qEnvironmentVariableIsSet(freshProcess)) {                                                                    \
        QByteArray output;                                                                                             \
        QVERIFY2(passesInAFreshProcess(&output), output.constData());                                                  \
        return;                                                                                                        \
    }

// Whether a library whose file name holds `name` is mapped in this process.
bool mapped(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

bool webEngineMapped()
{
    return mapped("libQt6WebEngineCore");
}

// Sends input through the X server as a keyboard and a mouse do (XTest): a script of xdotool's
// commands, a line each, run in one call so that their rhythm is xdotool's own. The program's
// event loop runs meanwhile, to take the input up.
bool xdotool(const QStringList &lines)
{
    QTemporaryFile script;
    if (!script.open() || script.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 || !script.flush())
        return false;
    QProcess sender;
    QSignalSpy done(&sender, &QProcess::finished);
    sender.start(QStringLiteral("xdotool"), {script.fileName()});
    return done.wait(60000) && sender.exitStatus() == QProcess::NormalExit && sender.exitCode() == 0;
}

// Has the engine use a stand-in for its helper, in `folder`, that runs the shell lines `first`, then
// the real helper.
bool useHelperAfter(const QTemporaryDir &folder, const QByteArray &first)
{
    const QString helper = folder.filePath(QStringLiteral("QtWebEngineProcess"));
    QFile script(helper);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/bash\n" + first + "\nexec '"
                 + QFile::encodeName(WebEngineStartCheck::helperCandidates().first()) + "' \"$@\"\n");
    script.close();
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(helper));
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

// The web view is reached by name and through Qt's meta-object system, so that this test does
// not link the web engine itself.
QWidget *viewOf(QWidget *window)
{
    return window ? window->findChild<QWidget *>(QStringLiteral("Docviewer")) : nullptr;
}

// The views below may be missing where a test has already failed: the test goes on to report it.
QUrl urlOf(QWidget *view)
{
    return view ? view->property("url").toUrl() : QUrl();
}

// The file name of the page the view shows.
QString pageOf(QWidget *view)
{
    return urlOf(view).fileName();
}

QString titleOf(QWidget *view)
{
    return view ? view->property("title").toString() : QString();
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

// Waits until the view shows the page named `page`, titled `title`, since `titled` began to record
// the view's title changes.
bool showsTitled(QWidget *view, QSignalSpy &titled, const QString &page, const QString &title)
{
    while (pageOf(view) != page || titleOf(view) != title) {
        if (!titled.wait(30000))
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

// The process of the page the view shows.
qint64 renderProcessOf(QWidget *view)
{
    if (!view)
        return 0;
    const QList<QObject *> children = view->findChildren<QObject *>();
    const auto page = std::find_if(children.cbegin(), children.cend(),
                                   [](QObject *child) { return child->inherits("QWebEnginePage"); });
    return page == children.cend() ? 0 : (*page)->property("renderProcessPid").toLongLong();
}

// The web engine's helper processes of this process, zygotes and pages' processes.
QList<qint64> webEngineHelpers()
{
    QList<qint64> found;
    QList<qint64> parents{QCoreApplication::applicationPid()};
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (child.trimmed().isEmpty())
                continue;
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(child.trimmed())));
            if (command.open(QIODevice::ReadOnly) && command.readAll().contains("QtWebEngineProcess")) {
                found << child.trimmed().toLongLong();
                parents << found.last();
            }
        }
    }
    return found;
}

// Processor time this process has used, its threads included.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What reader.html puts in its title once every route has tried its target: its own image, style
// and script, then each route, read or refused. Scripts have no fetch() for the program's own
// addresses, and neither the file: address nor linked/, out of the folder, is ever read.
QString readerReport(bool targetRead)
{
    QStringList report{QStringLiteral("image loaded"), QStringLiteral("style applied"), QStringLiteral("script ran")};
    for (const char *route : {"request", "fetch", "absolute", "symlink", "frame", "object", "worker", "sharedWorker",
                              "jsonModule", "cssModule", "styleSheet", "cssImport", "scriptError", "track", "canvas"}) {
        const bool never
            = qstrcmp(route, "fetch") == 0 || qstrcmp(route, "absolute") == 0 || qstrcmp(route, "symlink") == 0;
        report << QLatin1String(route) + (targetRead && !never ? QStringLiteral(" read") : QStringLiteral(" refused"));
    }
    return report.join(QStringLiteral(", "));
}

// The line saying that a load is given a fresh page.
QRegularExpression freshPageLine()
{
    return QRegularExpression(QStringLiteral("opens in a fresh page$"));
}

// Whether the view has drawn its page: text, dark on the page's white. The engine draws it in the
// frames after the load.
bool drawsItsPage(QWidget *view)
{
    return QTest::qWaitFor(
        [view] {
            const QImage picture = view->grab().toImage();
            for (int y = 0; y < picture.height(); y += 2) {
                for (int x = 0; x < picture.width(); x += 2) {
                    if (qGray(picture.pixel(x, y)) < 64)
                        return true;
                }
            }
            return false;
        },
        30000);
}

// The link in row `row` of links.html, clicked as a user would.
void clickLink(QWidget *view, int row)
{
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(150, 20 + 50 * row));
}

// Selects the whole page in the window and copies it, as the Edit menu does; false if the window
// did not become active.
bool copyAll(QWidget *window)
{
    QGuiApplication::clipboard()->clear();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    window->findChild<QAction *>(QStringLiteral("EditSelectAll"))->trigger();
    window->findChild<QAction *>(QStringLiteral("EditCopy"))->trigger();
    return true;
}

// Writes `content` to the file `name` in `folder`, and gives its address; empty if it could not.
QString writtenPage(const QTemporaryDir &folder, const QString &name, const QByteArray &content)
{
    QFile page(folder.filePath(name));
    if (!page.open(QIODevice::WriteOnly) || page.write(content) != content.size())
        return {};
    return QUrl::fromLocalFile(page.fileName()).toString();
}

// The longest the GUI thread, where the palette answers, has gone without serving a timer, while
// this lives.
class GuiThreadWatch final
{
public:
    GuiThreadWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_timer.start(5);
        m_since.start();
    }

    qint64 longestGapMs() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// A page of nearly 16 MiB, as large as a file read whole is, UTF-8 beyond ASCII throughout: typed
// for tens of milliseconds.
QByteArray largePage()
{
    const QByteArray head = "<!DOCTYPE html><html><head><title>C</title>";
    const QByteArray body = "</head><body><p>Shown</p></body></html>";
    const QByteArray comment = "<!--Größe-->";
    return head + comment.repeated((DocFileType::readSize - head.size() - body.size() - 1) / comment.size()) + body;
}

// While it lives, swaps the file at `path`, every 10 ms, between `content` and a named pipe. Should
// the GUI thread stop answering for seconds (opening the pipe, say, which waits for a writer), it is
// let go by a writer, and that is told; as it ends, it lets go whatever still waits on the pipe.
class PipeSwapper final
{
public:
    PipeSwapper(const QString &path, const QByteArray &content)
        : m_path(QFile::encodeName(path))
        , m_regular(m_path + ".regular")
        , m_pipe(m_path + ".pipe")
        , m_swapping(m_path + ".swapping")
    {
        QFile file(QFile::decodeName(m_regular));
        m_ready = file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
                  && mkfifo(m_pipe.constData(), 0600) == 0;
        file.close();
        QObject::connect(&m_beat, &QTimer::timeout, [this] { m_lastBeat = now(); });
        m_lastBeat = now();
        m_beat.start(50);
        m_thread = std::thread([this] {
            for (bool pipe = false; !m_stop; pipe = !pipe) {
                swapIn(pipe ? m_pipe : m_regular);
                if (now() - m_lastBeat > 5000) {
                    m_froze = true;
                    letGo();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

    ~PipeSwapper()
    {
        m_stop = true;
        m_thread.join();
        swapIn(m_regular);
        for (int tries = 0; tries < 50; ++tries) {
            letGo();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    bool ready() const { return m_ready; }
    bool guiThreadFroze() const { return m_froze; }

private:
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void swapIn(const QByteArray &source) const
    {
        if (::link(source.constData(), m_swapping.constData()) == 0)
            ::rename(m_swapping.constData(), m_path.constData());
    }

    // A writer lets a reader waiting to open the pipe go on.
    void letGo() const
    {
        const int writer = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }

    const QByteArray m_path;
    const QByteArray m_regular;
    const QByteArray m_pipe;
    const QByteArray m_swapping;
    bool m_ready = false;
    QTimer m_beat;
    std::atomic<qint64> m_lastBeat = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_froze = false;
    std::thread m_thread;
};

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
        // A first choice waits for the viewer's checks without holding the program.
        if (!QTest::qWaitFor([this] { return !session->windows.choiceWaitsForViewer(); }, 30000))
            return nullptr;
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

    // The viewer on a fixture page that downloads from `server` by itself, once it has asked
    // `asks` times; null if it did not. A page that keeps asking may never finish loading.
    QWidget *viewerDownloading(const QString &page, HttpServer &server, qsizetype asks)
    {
        QWidget *window = display(withQuery(page, QStringLiteral("receiver=") + server.address()));
        const bool asking = server.waitUntil([&] { return server.requestsFor("/archive.zip") >= asks; });
        return window && asking ? window : nullptr;
    }

    // Chooses `address` in the viewer showing `view`, and waits until its page `page` shows: until
    // it has loaded, or, when `title` is given, until it shows that title. The page being left,
    // stopped as the chosen page is about to be shown, may end the engine's load before that page is
    // shown, and no load's end comes after.
    bool choiceShows(QWidget *view, const QString &address, const QString &page, const QString &title = {})
    {
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        QSignalSpy titled(view, SIGNAL(titleChanged(QString)));
        QElapsedTimer shown;
        shown.start();
        display(address);
        const bool shows = title.isEmpty() ? showsPage(view, finished, page) : showsTitled(view, titled, page, title);
        qInfo("%s showed after %lld ms", qPrintable(page), shown.elapsed());
        return shows;
    }

    // The address of reporting.html in the folder of the page `view` shows, telling `server` that its
    // script ran, with `rest` after that in its address.
    static QString reportingBeside(QWidget *view, const HttpServer &server, const QString &rest)
    {
        return QStringLiteral("quorl-doc://%1/reporting.html?receiver=%2").arg(urlOf(view).host(), server.address())
               + rest;
    }

    // Clicks link `row` until `server` is asked for `request`: a page just shown in a process of its
    // own may not take clicks at once.
    static bool clickUntilAsked(QWidget *view, int row, HttpServer &server, const QByteArray &request)
    {
        QSignalSpy arrived(&server, &HttpServer::requestArrived);
        for (int tries = 0; tries < 20; ++tries) {
            clickLink(view, row);
            while (arrived.wait(1000)) {
                if (server.received(request))
                    return true;
            }
        }
        return false;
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
        view->setProperty("url", QUrl(QStringLiteral("javascript:location.href = '%1'").arg(page)));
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
        IN_A_FRESH_PROCESS();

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

    void aPauseInTypingReadiesTheViewerWithoutTheEngine()
    {
        IN_A_FRESH_PROCESS();
        QLineEdit *field = session->windows.mainWindow()->SearchField1();
        QTest::keyClicks(field, QStringLiteral("Ab"));
        QVERIFY(session->windows.viewerReadying());
        QTRY_VERIFY_WITH_TIMEOUT(!session->windows.viewerReadying(), 30000);
        // What the module needs is loaded, with the OpenGL driver where the engine draws through it,
        // but for the engine, which is neither mapped nor started, nor is a window made.
        QVERIFY(mapped("libQt6Quick"));
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QVERIFY(mapped("_dri.so"));
        QVERIFY(!webEngineMapped());
        QVERIFY(webEngineHelpers().isEmpty());
        QVERIFY(!session->windows.viewerModuleLoaded());
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(window->objectName() != QLatin1String("WinDoc"), "a viewer window was made ahead");

        // Typed on, the palette answers as before.
        QTest::keyClick(field, Qt::Key_S);
        QCOMPARE(session->windows.mainWindow()->languageList()->item(0)->text(), QStringLiteral("Abs"));

        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QCOMPARE(titleOf(viewOf(window)), QStringLiteral("Fixture page"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(628, 774));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    // Real keys from the X server: a key that arrives while the program's thread works waits for it,
    // and one posted inside the program would not show that.
    void lettersTypedAcrossTheReadyingAreTakenUpAtOnce()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs keys from an X server");
        IN_A_FRESH_PROCESS();
        // The engine's helper slow to start, as from a cold disk on a busy machine: the engine's own
        // start waits for it.
        QTemporaryDir folder;
        QVERIFY(useHelperAfter(folder, "sleep 1"));

        WinQuorl *main = session->windows.mainWindow();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QList<double> late;
        LetterLateness letters(main->SearchField1(), [&late](double ms) { late.append(ms); });
        // Each pause lets the readying go on, and letters come while it does.
        QString text = QStringLiteral("ab");
        QStringList typing{"type --delay 150 " + text};
        for (const char *burst : {"sol", "ute", "val", "ues", "in", "ten", "se"}) {
            typing << "sleep 0.31" << QStringLiteral("type --delay 40 ") + QLatin1String(burst);
            text += QLatin1String(burst);
        }
        QVERIFY(xdotool(typing));
        QTRY_COMPARE(late.size(), text.size());
        QCOMPARE(main->SearchField1()->text(), text);
        QStringList shown;
        for (double ms : late)
            shown << QString::number(ms, 'f', 1);
        qInfo("letters taken up after (ms): %s", qPrintable(shown.join(u' ')));
        // The first two come before any pause.
        QVERIFY2(std::all_of(late.cbegin() + 2, late.cend(), [](double ms) { return ms < 250; }),
                 qPrintable(QStringLiteral("letters taken up after (ms): ") + shown.join(u' ')));
        QTRY_VERIFY_WITH_TIMEOUT(!session->windows.viewerReadying(), 30000);
        QVERIFY(!webEngineMapped());
        QVERIFY(viewerOn("page.html"));
    }

    // A first start of the helper slowed down by a busy machine or a cold disk is no broken helper:
    // the first choice waits for it, and the palette takes up letters meanwhile.
    void aHelperSlowToStartIsWaitedForWhileLettersAreTakenUp()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs keys and clicks from an X server");
        IN_A_FRESH_PROCESS();
        // Three seconds of the processor's time first, only where it is started without arguments, as
        // the start check starts it.
        QTemporaryDir folder;
        QVERIFY(useHelperAfter(folder, "if [ $# -eq 0 ]; then\n"
                                       "    ticks=$((3 * $(getconf CLK_TCK)))\n"
                                       "    while read -r -a stat < /proc/$$/stat && "
                                       "[ $((stat[13] + stat[14])) -lt $ticks ]; do :; done\n"
                                       "fi"));
        MessageLog log;
        BrowserCatcher browser;
        WinQuorl *main = session->windows.mainWindow();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QList<double> late;
        LetterLateness letters(main->SearchField1(), [&late](double ms) { late.append(ms); });
        const auto at = [](QWidget *widget, QPoint where) {
            where = widget->mapToGlobal(where);
            return QStringLiteral("mousemove %1 %2").arg(where.x()).arg(where.y());
        };
        QLineEdit *field = main->SearchField1();
        // "Abs" chosen from the list, then the field clicked again and typed on.
        QVERIFY(xdotool({"type --delay 150 abs", "sleep 0.3", at(main->languageList()->viewport(), {40, 8}), "click 1",
                         at(field, {field->width() - 4, field->height() / 2}), "click 1", "type --delay 150 olute"}));
        QTRY_COMPARE(late.size(), 8);
        QStringList shown;
        for (double ms : late)
            shown << QString::number(ms, 'f', 1);
        qInfo("letters taken up after (ms): %s", qPrintable(shown.join(u' ')));
        QVERIFY2(std::all_of(late.cbegin(), late.cend(), [](double ms) { return ms < 250; }),
                 qPrintable(QStringLiteral("letters taken up after (ms): ") + shown.join(u' ')));
        QTRY_VERIFY_WITH_TIMEOUT(session->windows.openViewerWindow(), 60000);
        QTRY_VERIFY(session->windows.openViewerWindow()->isVisible());
        QVERIFY2(browser.opened().isEmpty(), qPrintable(browser.opened().join(u' ')));
        QVERIFY2(log.ownLines().filter(QStringLiteral("helper")).isEmpty(), qPrintable(log.ownLines().join(u'\n')));
    }

    void choosingTheBrowserDuringTheReadyingLeavesTheEngineUnmapped()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a click from an X server");
        IN_A_FRESH_PROCESS();
        WinQuorl *main = session->windows.mainWindow();
        winPref *preferences = session->windows.preferencesWindow();
        preferences->show();
        QVERIFY(QTest::qWaitForWindowExposed(preferences));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QRadioButton *browserChoice = preferences->RadioDefault();
        const QPoint where = browserChoice->mapToGlobal(QPoint(8, browserChoice->height() / 2));
        // The click comes once the typing has paused long enough for the readying to go on.
        QVERIFY(xdotool({"type --delay 150 ab", "sleep 0.4",
                         QStringLiteral("mousemove %1 %2").arg(where.x()).arg(where.y()), "click 1"}));
        QTRY_VERIFY(!session->pelk->showDocQuorl);
        QVERIFY(!session->windows.viewerReadying());
        // Nothing more of the engine comes, then or at a choice.
        BrowserCatcher browser;
        session->pelk->wordLook(QStringLiteral("Abs"));
        QTRY_COMPARE(browser.opened().size(), 1);
        QTest::qWait(1000);
        QVERIFY(!webEngineMapped());
        QVERIFY(webEngineHelpers().isEmpty());
        QVERIFY(!session->windows.viewerModuleLoaded());
    }

    void typingInBrowserModeLoadsNoEngine()
    {
        IN_A_FRESH_PROCESS();
        session->pelk->showDocQuorl = false;
        QTest::keyClicks(session->windows.mainWindow()->SearchField1(), QStringLiteral("Abs"));
        // Nothing waits for a pause: no check runs, and nothing is loaded later either.
        QVERIFY(!session->windows.viewerReadying());
        QVERIFY(webEngineHelpers().isEmpty());
        QVERIFY(!webEngineMapped());
    }

    void aCheckThatFailsAheadChangesNothing()
    {
        IN_A_FRESH_PROCESS();
        const QString helper = QStringLiteral("/nonexistent/QtWebEngineProcess");
        qputenv("QTWEBENGINEPROCESS_PATH", helper.toLocal8Bit());
        MessageLog log;
        WinQuorl *main = session->windows.mainWindow();
        QTest::keyClicks(main->SearchField1(), QStringLiteral("Abs"));
        QTRY_VERIFY(!session->windows.viewerReadying());
        QVERIFY(!webEngineMapped());
        QVERIFY(!mapped("libQt6Quick"));
        QVERIFY2(log.ownLines().isEmpty(), qPrintable(log.ownLines().join(u'\n')));

        // The first choice goes to the browser and says why, once.
        BrowserCatcher browser;
        main->languageList()->setCurrentRow(0);
        QTRY_COMPARE(browser.opened().size(), 1);
        session->pelk->wordLook(QStringLiteral("Acos"));
        QTRY_COMPARE(browser.opened().size(), 2);
        QCOMPARE(log.ownLines().size(), 1);
        QVERIFY2(log.ownLines().first().contains(helper + QStringLiteral(" is missing")),
                 qPrintable(log.ownLines().first()));
        QVERIFY(!webEngineMapped());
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

    void aSecondProgramInTheProcessLeavesTheEngineDrawing()
    {
        QWidget *first = viewerOn("page.html");
        QVERIFY(first);
        // The engine draws through the context shared with it for as long as it runs.
        QOpenGLContext *shared = QOpenGLContext::globalShareContext();
        QVERIFY(shared);
        QSignalSpy destroyed(shared, &QOpenGLContext::aboutToBeDestroyed);

        auto earlier = std::exchange(session, std::make_unique<Session>());
        QWidget *second = viewerOn("other.html");
        QVERIFY(second);
        QVERIFY(second != first);
        QVERIFY(drawsItsPage(viewOf(second)));
        QCOMPARE(QOpenGLContext::globalShareContext(), shared);
        QCOMPARE(destroyed.count(), 0);

        std::swap(session, earlier);
        QCOMPARE(viewerOn("links.html"), first);
        QVERIFY(drawsItsPage(viewOf(first)));
        QCOMPARE(destroyed.count(), 0);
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
        QTest::newRow("a link to a page that sends the view on") << 6;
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
        QVERIFY(
            receiver.waitUntil([&] { return receiver.requests.size() >= 2 * (report.count(QLatin1Char(',')) - 2); }));
        QCOMPARE(receiver.received("QUORLSECRET7Q3"), secretSent);
        // One line each for the file: address and the link out of the folder.
        QVERIFY(log.contains(QStringLiteral("refused file:///etc/passwd: ")));
        QVERIFY(log.contains(
            QStringLiteral("refused quorl-doc://%1/linked/secret.txt: ").arg(urlOf(viewOf(window)).host())));
    }

    void aPageReadsNoOtherFolder_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("own"); // what the page's own image, style and script did
        QTest::newRow("a page of another folder")
            << QStringLiteral("folder") << QStringLiteral("image loaded, style applied, script ran");
        QTest::newRow("a web page") << QStringLiteral("web")
                                    << QStringLiteral("image loaded, style applied, script ran");
        // Nothing is relative to a data: address.
        QTest::newRow("a data: page") << QStringLiteral("data") << QStringLiteral("no image, no style, no script");
    }

    void aPageReadsNoOtherFolder()
    {
        QFETCH(QString, reader);
        QFETCH(QString, own);
        HttpServer server(QStringLiteral(QUORL_FIXTURES "/docs"));
        MessageLog log;
        // The folder of the secrets, served under a host of its own once a page of it was shown.
        QWidget *window = viewerOn("secret/secret.html");
        QVERIFY(window);
        const QString secrets = QStringLiteral("quorl-doc://%1/").arg(urlOf(viewOf(window)).host());
        const QString query = QStringLiteral("receiver=%1&target=%2").arg(server.address(), secrets);

        QString address;
        if (reader == QLatin1String("folder")) {
            address = withQuery("docs/reader.html", query);
        } else if (reader == QLatin1String("web")) {
            address = server.address() + QStringLiteral("/files/reader.html?") + query;
        } else {
            QFile script(QStringLiteral(QUORL_FIXTURES "/docs/reader.js"));
            QVERIFY(script.open(QIODevice::ReadOnly));
            const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                                    "<img id=\"picture\" src=\"own.png\"><p id=\"styled\">Styled.</p><script>"
                                    "window.readerQuery = '?"
                                    + query.toUtf8() + "';\n" + script.readAll() + "</script></body></html>";
            address = QStringLiteral("data:text/html;base64,") + QString::fromLatin1(page.toBase64());
        }
        QWidget *view = viewOf(display(address));
        const QString report = own
                               + ", request refused, fetch refused, absolute refused, symlink refused, frame refused, "
                                 "object refused, worker refused, sharedWorker refused, jsonModule refused, "
                                 "cssModule refused, styleSheet refused, cssImport refused, scriptError refused, "
                                 "track refused, canvas refused";
        QVERIFY2(titleBecomes(view, report), qPrintable(titleOf(view)));
        QVERIFY(server.waitUntil([&] { return server.requests.size() >= 2 * (report.count(QLatin1Char(',')) - 2); }));
        QVERIFY(!server.received("QUORLSECRET7Q3"));
        // The handler said no, each time naming who asked.
        QVERIFY2(log.count(QRegularExpression(
                     QStringLiteral("^refused ") + QRegularExpression::escape(secrets)
                     + QStringLiteral(".* to .*: a documentation folder is read by its own pages only$")))
                     > 0,
                 qPrintable(log.messages.join(QLatin1Char('\n'))));
    }

    void aPageOutsideEveryFolderNeverReadsAnotherOne()
    {
        HttpServer server;
        const auto polled
            = [&](const QByteArray &who) { return server.received(QByteArray("/report?") + who + "%20polled"); };
        QWidget *window = viewerOn(withQuery("outside-a/poll.html", QStringLiteral("receiver=") + server.address()));
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QVERIFY(titleBecomes(view, QStringLiteral("Polling")));
        QVERIFY(server.waitUntil([&] { return polled("page") && polled("worker"); }));

        // While the other folder's page loads, the first polls on, from the page and its worker.
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        const qsizetype before = server.requests.size();
        display(fixture("outside-b/page.html"));
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
        QCOMPARE(titleOf(view), QStringLiteral("Outside B"));
        QVERIFY(server.requests.size() > before);

        finished.clear();
        QVERIFY(QMetaObject::invokeMethod(view, "back"));
        QVERIFY(showsPage(view, finished, QStringLiteral("poll.html")));
        QVERIFY(titleBecomes(view, QStringLiteral("Polling")));
        server.requests.clear();
        QVERIFY(server.waitUntil([&] { return polled("page") && polled("worker"); }));
        QVERIFY2(!server.received("QUORLSECRET7B9"), qPrintable(server.requests.join('\n')));
        QVERIFY(!server.received("%20read%20"));
    }

    void aFolderInsideAnotherIsReadOnlyByItsOwnPages()
    {
        // Two folders outside every named one, the inner holding the secrets, each with the reader.
        QTemporaryDir root;
        const QString outer = root.filePath(QStringLiteral("outer"));
        const QString inner = outer + QStringLiteral("/inner");
        QVERIFY(QDir().mkpath(inner));
        const QDir docs(QStringLiteral(QUORL_FIXTURES "/docs"));
        for (const char *name : {"reader.html", "reader.js", "own.css", "own.js", "own.png", "worker.js"}) {
            const QString from = docs.filePath(QLatin1String(name));
            QVERIFY(QFile::copy(from, QDir(outer).filePath(QLatin1String(name)))
                    && QFile::copy(from, QDir(inner).filePath(QLatin1String(name))));
        }
        for (const QString &name : QDir(docs.filePath(QStringLiteral("inside"))).entryList(QDir::Files))
            QVERIFY(QFile::copy(docs.filePath(QStringLiteral("inside/") + name), QDir(inner).filePath(name)));

        HttpServer receiver;
        MessageLog log;
        // The reader of `folder` shown, reading `target`, once every route has sent what it got.
        const auto readerOf = [&](const QString &folder, const QString &target, bool targetRead) -> QWidget * {
            receiver.requests.clear();
            QUrl address = QUrl::fromLocalFile(folder + QStringLiteral("/reader.html"));
            address.setQuery(QStringLiteral("receiver=%1&target=%2").arg(receiver.address(), target));
            QWidget *view = viewOf(viewerOn(address.toString()));
            const QString report = readerReport(targetRead);
            if (!view || !titleBecomes(view, report)) {
                qWarning() << "the reader of" << folder << "reported" << (view ? titleOf(view) : QString());
                return nullptr;
            }
            const bool sent = receiver.waitUntil(
                [&] { return receiver.requests.size() >= 2 * (report.count(QLatin1Char(',')) - 2); });
            return sent ? view : nullptr;
        };

        // Without a host of its own, the inner folder is the outer one's.
        QWidget *view = readerOf(outer, QStringLiteral("inner/"), true);
        QVERIFY(view);
        const QString outerHost = urlOf(view).host();
        QVERIFY(receiver.received("QUORLSECRET7Q3"));
        // Its own page gives it a host, and reads its files.
        view = readerOf(inner, QStringLiteral("./"), true);
        QVERIFY(view);
        QVERIFY(urlOf(view).host() != outerHost);
        QVERIFY(receiver.received("QUORLSECRET7Q3"));
        // From then on the outer folder's page reads its own files only.
        QVERIFY(readerOf(outer, QStringLiteral("inner/"), false));
        QVERIFY(!receiver.received("QUORLSECRET7Q3"));
        QVERIFY2(log.contains(QStringLiteral("refused quorl-doc://%1/inner/secret.txt: ").arg(outerHost)),
                 qPrintable(log.messages.join(QLatin1Char('\n'))));
    }

    void noWebAddressLeadsIntoAFolder_data()
    {
        QTest::addColumn<int>("link"); // of opening.html; -1: the address is chosen
        QTest::newRow("a chosen address") << -1;
        QTest::newRow("a web page's new window, on a click") << 0;
        QTest::newRow("a web page's link") << 1;
    }

    void noWebAddressLeadsIntoAFolder()
    {
        QFETCH(int, link);
        HttpServer server(QStringLiteral(QUORL_FIXTURES));
        MessageLog log;
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        // A page of the folder shown, with a query and a fragment of the redirecting site's choosing.
        const QString page = reportingBeside(view, server, QStringLiteral("#chosen-by-the-site"));
        const QString redirect = server.address() + QStringLiteral("/redirect?to=")
                                 + QString::fromLatin1(QUrl::toPercentEncoding(page));
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        QString before = QStringLiteral("page.html");
        if (link < 0) {
            display(redirect);
        } else {
            display(server.address() + QStringLiteral("/files/opening.html?to=")
                    + QString::fromLatin1(QUrl::toPercentEncoding(redirect)));
            QVERIFY(showsPage(view, finished, QStringLiteral("opening.html")));
            before = QStringLiteral("opening.html");
            finished.clear();
            QVERIFY(clickUntilAsked(view, link, server, "GET /redirect?"));
        }
        // The redirected load ends, and the page before stays.
        QVERIFY(!finished.isEmpty() || finished.wait(30000));
        QCOMPARE(pageOf(view), before);
        QVERIFY2(log.contains(QStringLiteral("not following the redirect from ") + server.address()
                              + QStringLiteral("/redirect")),
                 qPrintable(log.messages.join(QLatin1Char('\n'))));

        // Chosen, the page runs its script and says so: the one time it did.
        finished.clear();
        display(withQuery("reporting.html", QStringLiteral("receiver=") + server.address()));
        QVERIFY(showsPage(view, finished, QStringLiteral("reporting.html")));
        QVERIFY(server.waitUntil([&] { return server.requestsFor("/ran") > 0; }));
        QCOMPARE(server.requestsFor("/ran"), 1);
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
        QTest::newRow("a desktop entry downloaded") << 1 << QStringLiteral("not handing quorl-doc://%1/launch.desktop");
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
        if (refusal.contains(QLatin1String("%1")))
            refusal = refusal.arg(urlOf(view).host());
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
        QWidget *window = viewerDownloading(QStringLiteral("downloading.html"), server, 5);
        QVERIFY(window);
        QCOMPARE(handedOver.count(), 0);

        QTest::mouseClick(viewOf(window)->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(browser.opened(), QStringList{server.address() + QStringLiteral("/archive.zip")});
        const qsizetype seen = server.requestsFor("/archive.zip");
        QVERIFY(server.waitUntil([&] { return server.requestsFor("/archive.zip") >= seen + 5; }));
        QCOMPARE(handedOver.count(), 1);
        QCOMPARE(browser.opened().size(), 1);
    }

    void aChosenDownloadReachesTheBrowser()
    {
        BrowserCatcher browser;
        HttpServer server;
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QSignalSpy arrived(&server, &HttpServer::requestArrived);
        display(server.address() + QStringLiteral("/archive.zip"));
        QTRY_COMPARE(browser.opened(), QStringList{server.address() + QStringLiteral("/archive.zip")});
        // Not asked again, as a load that has not started would be after five seconds.
        arrived.clear();
        QVERIFY(!arrived.wait(6000));
        QCOMPARE(browser.opened().size(), 1);
    }

    void aChoiceLetsNoLaterDownloadThrough()
    {
        BrowserCatcher browser;
        HttpServer server(QStringLiteral(QUORL_FIXTURES));
        MessageLog log;
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        // Redirected to a page that, a second later and by itself, sends the view back to the chosen
        // address, a download by then.
        const QByteArray chosen = "/redirect?once&to=/files/returning.html";
        display(server.address() + QString::fromLatin1(chosen));
        QVERIFY(server.waitUntil([&] { return server.requestsFor(chosen) >= 2; }));
        QTRY_VERIFY2(log.contains(QStringLiteral("not handing ") + server.address() + QStringLiteral("/redirect")),
                     qPrintable(log.messages.join(QLatin1Char('\n'))));
        QCOMPARE(browser.opened(), QStringList());
    }

    void aChoiceIsNoPressForThePageBefore()
    {
        BrowserCatcher browser;
        HttpServer server;
        QSignalSpy handedOver(&session->windows.browser(), &BrowserLauncher::finished);
        QWidget *window = viewerDownloading(QStringLiteral("frames.html"), server, 40);
        QVERIFY(window);

        // Its frames go on asking until the chosen page replaces them.
        QWidget *view = viewOf(window);
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        display(fixture("page.html"));
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
        QVERIFY(!handedOver.wait(1000));
        QCOMPARE(browser.opened(), QStringList());
    }

    void aKeyHeldDownIsOnePress()
    {
        BrowserCatcher browser;
        HttpServer server;
        QSignalSpy handedOver(&session->windows.browser(), &BrowserLauncher::finished);
        QWidget *window = viewerDownloading(QStringLiteral("downloading.html"), server, 5);
        QVERIFY(window);
        QWidget *target = viewOf(window)->focusProxy();
        window->activateWindow();
        target->setFocus();
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The X server repeats the held key, as for a person holding it.
            QVERIFY(QTest::qWaitForWindowActive(window));
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                       {"keydown", "--window", QString::number(window->winId()), "Down", "sleep", "3",
                                        "keyup", "--window", QString::number(window->winId()), "Down"}),
                     0);
        } else {
            // As X delivers a held key: releases and presses in pairs, not all of them marked as repeats.
            const auto send = [target](QEvent::Type type, bool repeat) {
                QKeyEvent event(type, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
                QApplication::sendEvent(target, &event);
            };
            send(QEvent::KeyPress, false);
            for (int round = 0; round < 90; ++round) {
                QTest::qWait(33);
                send(QEvent::KeyRelease, round % 2 == 0);
                send(QEvent::KeyPress, round % 2 == 0);
            }
            send(QEvent::KeyRelease, false);
        }
        QTRY_COMPARE(handedOver.count(), 1);
        QVERIFY(!handedOver.wait(1000));
        QCOMPARE(browser.opened(), QStringList{server.address() + QStringLiteral("/archive.zip")});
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

    void localFilesShowAsFilePagesDid_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title"); // empty: a text file, which has none
        QTest::addColumn<QString>("text");  // empty: "Größe"
        QTest::newRow("server-side include page")
            << QStringLiteral("page.shtml") << QStringLiteral("Server-side include: Größe") << QString();
        // As text, as the engine shows a file: page: no page is made of a file by its content.
        QFile index(QStringLiteral(QUORL_FIXTURES "/types/index"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(index.readAll()).trimmed();
        QTest::newRow("no extension") << QStringLiteral("index") << QString() << source;
        QTest::newRow("unknown extension") << QStringLiteral("index.vava") << QString() << source;
        QTest::newRow("UTF-8 without a charset")
            << QStringLiteral("unmarked.html") << QStringLiteral("Unmarked: Größe") << QString();
        QTest::newRow("UTF-8 text") << QStringLiteral("text.txt") << QString() << QString();
        QTest::newRow("UTF-8 with a keywords meta that mentions charset")
            << QStringLiteral("keywords.html") << QStringLiteral("Keywords: Größe") << QString();
        QTest::newRow("UTF-8 with a commented-out declaration")
            << QStringLiteral("commented.html") << QStringLiteral("Commented out: Größe") << QString();
    }

    void localFilesShowAsFilePagesDid()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QWidget *window = viewerOn(QStringLiteral("types/") + page);
        QVERIFY(window);
        if (!title.isEmpty())
            QVERIFY2(titleBecomes(viewOf(window), title), qPrintable(titleOf(viewOf(window))));
        QVERIFY(copyAll(window));
        QTRY_COMPARE(QGuiApplication::clipboard()->text().trimmed(), text.isEmpty() ? QStringLiteral("Größe") : text);
    }

    // Latin-1 pages whose first accent or declaration lies far into the file.
    void longLatin1PagesShowAsTheirAuthorWroteThem_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray text = "<p>caf\xE9 \xFC"
                                "ber</p>";
        const QByteArray longStyle = "<style>" + QByteArray("p { color: green }\n").repeated(3700) + "</style>";
        QTest::newRow("declared after 70 KB of head")
            << "<!DOCTYPE html>\n<html><head>" + longStyle + "<meta charset=\"iso-8859-1\"></head><body>" + text;
        QTest::newRow("undeclared, its first accent past 64 KB")
            << "<!DOCTYPE html>\n<html><head></head><body><!-- " + QByteArray(70 * 1024, '-') + " -->" + text;
    }

    void longLatin1PagesShowAsTheirAuthorWroteThem()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        QWidget *window = viewerOn(writtenPage(folder, QStringLiteral("latin1.html"), content));
        QVERIFY(window);
        QVERIFY(copyAll(window));
        QTRY_COMPARE(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("café über"));
    }

    // A declaration counts where the engine honours it, and only there.
    void declaredPagesShowAsTheirAuthorWroteThem_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // its first line
        const QByteArray utf8 = "<p>Größe café</p>";
        QTest::newRow("a charset up to a '/'") << QByteArray("<meta charset=utf-8/>") << utf8 << "Größe café";
        QTest::newRow("a charset of no encoding") << QByteArray("<meta charset=\"bogus\">") << utf8 << "Größe café";
        QTest::newRow("a Content-Type's label and a comma")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8,\">") << utf8
            << "Größe café";
        QTest::newRow("a charset after <plaintext>")
            << QByteArray() << utf8 + "<plaintext><meta charset=\"iso-8859-1\">"
            << "Größe café";
        // Latin-1 whose bytes happen to be UTF-8 as well: only its declaration tells.
        QTest::newRow("Latin-1 with \\v around the '=' of its Content-Type")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset\v=iso-8859-1\">")
            << QByteArray("<p>Gr\xC3\xB6\xC3\xA9</p>") << "GrÃ¶Ã©";
    }

    void declaredPagesShowAsTheirAuthorWroteThem()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QTemporaryDir folder;
        QWidget *window = viewerOn(
            writtenPage(folder, QStringLiteral("declared.html"),
                        "<!DOCTYPE html>\n<html><head>" + head + "</head><body>" + body + "</body></html>\n"));
        QVERIFY(window);
        QVERIFY(copyAll(window));
        QTRY_COMPARE(QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0), text);
    }

    // Pages that took the program time in the square of their size to type, on its GUI thread.
    void aLargePageShowsWhileThePaletteAnswers_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray head = "<!DOCTYPE html><html><head><title>C</title>";
        const QByteArray body = "</head><body><p>Shown</p></body></html>";
        QTest::newRow("512 KiB of comments in its head") << head + QByteArray("<!---->").repeated(74898) + body;
        QTest::newRow("16 MiB of comments in its head") << largePage();
    }

    void aLargePageShowsWhileThePaletteAnswers()
    {
        QFETCH(QByteArray, content);
        QVERIFY(content.size() < DocFileType::readSize);
        QTemporaryDir folder;
        const QString address = writtenPage(folder, QStringLiteral("large.html"), content);
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        QElapsedTimer shown;
        GuiThreadWatch watch;
        shown.start();
        display(address);
        QVERIFY(showsPage(view, finished, QStringLiteral("large.html")));
        qInfo("shown after %lld ms; the GUI thread's longest gap %lld ms", shown.elapsed(), watch.longestGapMs());
        // Bounds for a busy machine: a showing takes well under a second, and the GUI thread is
        // kept tens of milliseconds at most, as by any page.
        QVERIFY2(shown.elapsed() < 10000, qPrintable(QString::number(shown.elapsed())));
        QVERIFY2(watch.longestGapMs() < 500, qPrintable(QString::number(watch.longestGapMs())));
        QCOMPARE(titleOf(view), QStringLiteral("C"));
    }

    // The file typed is the file served: one that becomes a named pipe and back while it is typed,
    // round after round, is served or not found, and the palette answers throughout.
    void aFileSwappedForAPipeWhileTypedHoldsNothingUp()
    {
        QTemporaryDir folder;
        QVERIFY(!writtenPage(folder, QStringLiteral("page.html"), "<title>Small</title>").isEmpty());
        QWidget *window = viewerOn(QUrl::fromLocalFile(folder.filePath(QStringLiteral("page.html"))).toString());
        QVERIFY(window);
        QWidget *view = viewOf(window);
        PipeSwapper swapper(folder.filePath(QStringLiteral("large.html")), largePage());
        QVERIFY(swapper.ready());
        for (int round = 0; round < 12; ++round) {
            QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
            QUrl address = QUrl::fromLocalFile(folder.filePath(QStringLiteral("large.html")));
            address.setQuery(QStringLiteral("round=%1").arg(round));
            display(address.toString());
            while (finished.isEmpty() || urlOf(view).query() != address.query())
                QVERIFY2(finished.wait(30000), qPrintable(QStringLiteral("round %1 was never answered").arg(round)));
            QVERIFY2(!swapper.guiThreadFroze(),
                     qPrintable(QStringLiteral("the GUI thread froze in round %1").arg(round)));
        }
        WinQuorl *main = session->windows.mainWindow();
        QTest::keyClicks(main->SearchField1(), QStringLiteral("abs"));
        QTRY_VERIFY(main->languageList()->count() > 0);
        QVERIFY(!swapper.guiThreadFroze());
    }

    // A page of the folder asks for a large file over and over, and keeps 256 requests waiting: the
    // next chosen page comes before them, and at Quit, while that page asks again, they are dropped.
    void aPageAskingForALargeFileHoldsUpNeitherTheNextPageNorQuit_data()
    {
        QTest::addColumn<QString>("chosen"); // "same folder" or "other folder"
        QTest::newRow("a page of the same folder") << QStringLiteral("same folder");
        QTest::newRow("a page of another folder") << QStringLiteral("other folder");
    }

    void aPageAskingForALargeFileHoldsUpNeitherTheNextPageNorQuit()
    {
        QFETCH(QString, chosen);
        // Quit is the end of a process of its own, which says when it is told to quit.
        static constexpr char quitLine[] = "QUORL-TEST: quit";
        if (!qEnvironmentVariableIsSet(freshProcess)) {
            QProcess fresh;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QLatin1String(freshProcess), QStringLiteral("1"));
            fresh.setProcessEnvironment(environment);
            fresh.setProcessChannelMode(QProcess::MergedChannels);
            QByteArray output;
            QElapsedTimer ending;
            qint64 readAtQuit = -1;
            qint64 read = 0;
            // What the process has read (its threads included, not the engine's helpers).
            const auto bytesRead = [&] {
                QFile io(QStringLiteral("/proc/%1/io").arg(fresh.processId()));
                if (io.open(QIODevice::ReadOnly)) {
                    for (const QByteArray &line : io.readAll().split('\n')) {
                        if (line.startsWith("rchar:"))
                            read = line.mid(6).trimmed().toLongLong();
                    }
                }
            };
            QTimer sampling;
            connect(&sampling, &QTimer::timeout, bytesRead);
            connect(&fresh, &QProcess::readyRead, [&] {
                output += fresh.readAll();
                if (!ending.isValid() && output.contains(quitLine)) {
                    ending.start();
                    bytesRead();
                    readAtQuit = read;
                    sampling.start(10);
                }
            });
            fresh.start(QCoreApplication::applicationFilePath(),
                        {QLatin1String(QTest::currentTestFunction()) + ':' + QLatin1String(QTest::currentDataTag())});
            const bool finished = fresh.waitForFinished(300000);
            output += fresh.readAll();
            // What the process says of its steps, without the engine's many lines.
            QByteArrayList told;
            for (const QByteArray &line : output.split('\n')) {
                if (line.startsWith("FAIL!") || line.startsWith("   Loc:") || line.contains("showed after")
                    || line.contains("quorl.viewer"))
                    told.append(line);
            }
            const QByteArray said = told.join('\n');
            QVERIFY2(finished, said.constData());
            QVERIFY2(fresh.exitStatus() == QProcess::NormalExit && fresh.exitCode() == 0, said.constData());
            QVERIFY2(ending.isValid(), said.constData());
            qInfo("the process ended %lld ms after Quit, having read %lld MiB more", ending.elapsed(),
                  (read - readAtQuit) >> 20);
            // A bound for a busy machine: an engine ends in about a second.
            QVERIFY2(ending.elapsed() < 10000, qPrintable(QString::number(ending.elapsed())));
            // Far less than the requests waiting: the file is 16 MiB.
            QVERIFY2(read - readAtQuit < 256 * 1024 * 1024, qPrintable(QString::number(read - readAtQuit)));
            return;
        }
        QTemporaryDir folder;
        // Made here: too large to keep among the fixtures. Text, which is checked for UTF-8 throughout.
        QFile large(folder.filePath(QStringLiteral("large.txt")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        for (int mebibyte = 0; mebibyte < 16; ++mebibyte)
            QVERIFY(large.write(QByteArray(1024 * 1024 - (mebibyte == 15 ? 1 : 0), 'a')) > 0);
        large.close();
        // Each request is dropped as soon as it is answered, and made again: the folder's server is
        // kept busy, and the engine is spared delivering the file.
        const QString asking = writtenPage(folder, QStringLiteral("asking.html"),
                                           "<!DOCTYPE html><html><head><title>Asking</title></head><body><script>"
                                           "function ask() {"
                                           "  const request = new XMLHttpRequest();"
                                           "  request.onreadystatechange = () => {"
                                           "    if (request.readyState < 2) return;"
                                           "    document.title = 'Answered';"
                                           "    request.onreadystatechange = null; request.abort(); ask();"
                                           "  };"
                                           "  request.open('GET', 'large.txt?' + Math.random()); request.send();"
                                           "}"
                                           "for (let i = 0; i < 256; ++i) ask();"
                                           "</script></body></html>");
        QTemporaryDir other;
        const QString next = writtenPage(chosen == QLatin1String("same folder") ? folder : other,
                                         QStringLiteral("next.html"), "<title>Next</title><p>Next</p>");
        QWidget *window = viewerOn(asking);
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QVERIFY(QTest::qWaitFor([&] { return titleOf(view) == QLatin1String("Answered"); }, 120000));

        QElapsedTimer shown;
        shown.start();
        QVERIFY(choiceShows(view, next, QStringLiteral("next.html"), QStringLiteral("Next")));
        // A bound for a busy machine: a small page shows in about a second at most.
        QVERIFY2(shown.elapsed() < 8000, qPrintable(QString::number(shown.elapsed())));

        QVERIFY(choiceShows(view, asking, QStringLiteral("asking.html")));
        QVERIFY(QTest::qWaitFor([&] { return titleOf(view) == QLatin1String("Answered"); }, 120000));
        std::printf("%s\n", quitLine);
        std::fflush(stdout);
    }

    // Its permissions keep it from this user, not its absence: the line says so.
    void whatThisUserMayNotReadIsSaidSo_data()
    {
        QTest::addColumn<QString>("barred"); // made unreadable
        QTest::newRow("a folder this user may not read") << QStringLiteral("docs");
        QTest::newRow("a page this user may not read") << QStringLiteral("docs/page.html");
    }

    void whatThisUserMayNotReadIsSaidSo()
    {
        QFETCH(QString, barred);
        WHERE_PERMISSIONS_BIND();
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("docs")));
        const QString page = writtenPage(root, QStringLiteral("docs/page.html"), "<title>Barred</title>");
        QVERIFY(!page.isEmpty());
        const QString path = root.filePath(barred);
        const auto permissions = QFile::permissions(path);
        QVERIFY(QFile::setPermissions(path, {}));
        const auto restored = qScopeGuard([&] { QFile::setPermissions(path, permissions); });

        MessageLog log;
        QWidget *window = viewerOn(page, false);
        QVERIFY(window);
        QVERIFY(titleOf(viewOf(window)) != QStringLiteral("Barred"));
        const QString line = QStringLiteral("^cannot read quorl-doc://page[0-9]+/page.html: this user has no "
                                            "permission to read %1$")
                                 .arg(QRegularExpression::escape(path));
        QVERIFY2(log.count(QRegularExpression(line)) >= 1, qPrintable(log.messages.join(QLatin1Char('\n'))));
    }

    // A page whose file is a link out of its folder: refused as when a page asks for it, and the
    // folder it leads to is not opened to it.
    void aChosenLinkOutOfItsFolderIsRefused()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("docs"))
                && QDir(root.path()).mkpath(QStringLiteral("private")));
        HttpServer receiver;
        const QByteArray reader = "<!DOCTYPE html><html><head><title>Linked</title></head><body><script>"
                                  "const request = new XMLHttpRequest();"
                                  "request.onload = () => fetch('"
                                  + receiver.address().toUtf8()
                                  + "/report?' + encodeURIComponent(request.responseText));"
                                    "request.open('GET', 'secret.txt'); request.send();"
                                    "</script></body></html>";
        QVERIFY(!writtenPage(root, QStringLiteral("private/page.html"), reader).isEmpty());
        QVERIFY(!writtenPage(root, QStringLiteral("private/secret.txt"), "QUORLSECRET7Q3").isEmpty());
        QVERIFY(QFile::link(root.filePath(QStringLiteral("private/page.html")),
                            root.filePath(QStringLiteral("docs/page.html"))));

        MessageLog log;
        QWidget *window
            = viewerOn(QUrl::fromLocalFile(root.filePath(QStringLiteral("docs/page.html"))).toString(), false);
        QVERIFY(window);
        QVERIFY2(log.count(QRegularExpression(QStringLiteral(
                     "^refused quorl-doc://page[0-9]+/page.html: it leads out of its documentation folder$")))
                     == 1,
                 qPrintable(log.messages.join(QLatin1Char('\n'))));
        QVERIFY(titleOf(viewOf(window)) != QStringLiteral("Linked"));
        QVERIFY(receiver.requests.isEmpty());
    }

    void aSlowSiteIsLeftToLoad_data()
    {
        // The page shown before: "site", "local", "other site" or "stuck other site".
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("answer"); // milliseconds
        QTest::addColumn<int>("asks");   // for the chosen page
        QTest::newRow("a site answering in 3 s") << QStringLiteral("site") << 3000 << 1;
        // A page of the same site might hold every connection to it, in a worker, say: a fresh page
        // asks once more.
        QTest::newRow("a site answering in 6 s") << QStringLiteral("site") << 6000 << 2;
        // Nothing else can hold the site's connections.
        QTest::newRow("a site answering in 6 s, after a local page") << QStringLiteral("local") << 6000 << 1;
        QTest::newRow("a site answering in 6 s, after a page of another site")
            << QStringLiteral("other site") << 6000 << 1;
        // The chosen page comes in a process of its own, once its site is asked.
        QTest::newRow("a site answering in 3 s, after a stuck page of another site")
            << QStringLiteral("stuck other site") << 3000 << 1;
    }

    void aSlowSiteIsLeftToLoad()
    {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(int, asks);
        HttpServer server;
        server.slowAnswer = std::chrono::milliseconds(answer);
        HttpServer otherSite(QStringLiteral(QUORL_FIXTURES));
        otherSite.slowAnswer = std::chrono::milliseconds(0);
        QString first = server.address() + QStringLiteral("/slow/first");
        if (before == QLatin1String("local"))
            first = fixture("page.html");
        else if (before.endsWith(QLatin1String("other site")))
            first = otherSite.address().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"))
                    + (before.startsWith(QLatin1String("stuck")) ? QStringLiteral("/files/busy.html")
                                                                 : QStringLiteral("/slow/first"));
        QWidget *window = viewerOn(first);
        QVERIFY(window);
        QWidget *view = viewOf(window);
        if (before.startsWith(QLatin1String("stuck")))
            QVERIFY(titleBecomes(view, QStringLiteral("Busy for ever")));

        MessageLog log;
        QVERIFY(choiceShows(view, server.address() + QStringLiteral("/slow/second"), QStringLiteral("second"),
                            QStringLiteral("second")));
        QCOMPARE(server.requestsFor("/slow/second"), asks);
        QCOMPARE(log.ownLines().size(), asks - 1);
        QCOMPARE(log.count(freshPageLine()), asks - 1);
    }

    void theNextPageShowsWhateverThePageDoes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("doing"); // the title once the page is at it
        QTest::newRow("a thousand windows opened") << QStringLiteral("popups.html") << QStringLiteral("Pop-ups");
        QTest::newRow("a script that never ends") << QStringLiteral("busy.html") << QStringLiteral("Busy for ever");
        QTest::newRow("a new address as it is left, then a script that never ends")
            << QStringLiteral("pushing.html") << QStringLiteral("Leaving by itself");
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
        QVERIFY(choiceShows(view, fixture("page.html"), QStringLiteral("page.html"), QStringLiteral("Fixture page")));

        follow(view, page);
        QVERIFY(titleBecomes(view, doing));
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        pressEscape(window);
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
    }

    void aPageHoldingEveryConnectionToItsSiteHoldsNothingUp()
    {
        HttpServer server(QStringLiteral(QUORL_FIXTURES));
        QWidget *window = viewerOn(server.address() + QStringLiteral("/files/holding.html"));
        QVERIFY(window);
        QWidget *view = viewOf(window);
        // Six reach the site, as many as the engine opens to one; the others wait for a connection.
        QVERIFY(server.waitUntil([&] {
            return std::count_if(server.requests.cbegin(), server.requests.cend(),
                                 [](const QByteArray &request) { return request.startsWith("GET /hung/"); })
                   >= 6;
        }));

        MessageLog log;
        QElapsedTimer shown;
        shown.start();
        QVERIFY(choiceShows(view, server.address() + QStringLiteral("/files/other.html"), QStringLiteral("other.html"),
                            QStringLiteral("Other fixture")));
        QVERIFY2(shown.elapsed() < 10000, qPrintable(QString::number(shown.elapsed())));
        // The page being left is stopped, which frees the site's connections: asked once, in the same page.
        QCOMPARE(server.requestsFor("/files/other.html"), 1);
        QVERIFY2(log.ownLines().isEmpty(), qPrintable(log.ownLines().join(QLatin1Char('\n'))));
    }

    void theNextPageShowsWhenThePageBeforeNamesItAsItsOwn_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("escape"); // whether the next page is Escape's, else a name's
        for (const bool escape : {false, true}) {
            const char *by = escape ? ", Escape" : ", a name";
            QTest::addRow("as it is left, then a script that never ends%s", by)
                << QStringLiteral("claiming.html") << escape;
            QTest::addRow("every other 20 ms, holding every connection to its site%s", by)
                << QStringLiteral("flipping.html") << escape;
        }
    }

    void theNextPageShowsWhenThePageBeforeNamesItAsItsOwn()
    {
        QFETCH(QString, page);
        QFETCH(bool, escape);
        HttpServer server(QStringLiteral(QUORL_FIXTURES));
        server.slowAnswer = std::chrono::milliseconds(1000);
        const QString next = server.address() + QStringLiteral("/slow/next");
        const QString naming
            = QStringLiteral("/files/%1?next=%2").arg(page, QString::fromLatin1(QUrl::toPercentEncoding(next)));
        QWidget *window = viewerOn(escape ? next : server.address() + naming);
        QVERIFY(window);
        QWidget *view = viewOf(window);
        if (escape)
            follow(view, naming);
        QVERIFY(titleBecomes(view, QStringLiteral("Naming the next page")));

        if (escape) {
            QSignalSpy titled(view, SIGNAL(titleChanged(QString)));
            pressEscape(window);
            QVERIFY(showsTitled(view, titled, QStringLiteral("next"), QStringLiteral("next")));
        } else {
            QVERIFY(choiceShows(view, next, QStringLiteral("next"), QStringLiteral("next")));
        }
    }

    void aPageBeingLeftCannotGoElsewhereInsteadOfTheChoice_data()
    {
        QTest::addColumn<QString>("chosen"); // "local" or "other site"
        QTest::addColumn<int>("after");      // milliseconds from the page being left to its own navigation
        for (const int after : {50, 5}) {
            QTest::addRow("a local page, %d ms", after) << QStringLiteral("local") << after;
            QTest::addRow("a quick page of another site, %d ms", after) << QStringLiteral("other site") << after;
        }
    }

    void aPageBeingLeftCannotGoElsewhereInsteadOfTheChoice()
    {
        QFETCH(QString, chosen);
        QFETCH(int, after);
        HttpServer server(QStringLiteral(QUORL_FIXTURES));
        const QString address = chosen == QLatin1String("local")
                                    ? fixture("page.html")
                                    : server.address().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"))
                                          + QStringLiteral("/files/page.html");
        // Each attempt of the page sets its timer again, as it is left again, until one comes at the
        // moment the chosen page is about to be shown: several rounds.
        for (int round = 0; round < 4; ++round) {
            QWidget *window = viewerOn(server.address() + QStringLiteral("/files/hijacking.html?after=%1").arg(after));
            QVERIFY(window);
            QWidget *view = viewOf(window);
            QVERIFY(choiceShows(view, address, QStringLiteral("page.html"), QStringLiteral("Fixture page")));
            // Nothing of the page before comes after it.
            QSignalSpy changed(view, SIGNAL(urlChanged(QUrl)));
            QVERIFY(!changed.wait(500));
            QCOMPARE(pageOf(view), QStringLiteral("page.html"));
        }
        QVERIFY2(!server.received("?hijacked"), qPrintable(server.requests.join('\n')));
    }

    void aPageReplacingItselfAsItIsLeftHoldsNothingUp_data()
    {
        QTest::addColumn<QString>("query"); // of replacing.html
        QTest::newRow("an interval started as it is left") << QString();
        QTest::newRow("an interval from its load, replacing once it is left") << QStringLiteral("fromLoad");
    }

    void aPageReplacingItselfAsItIsLeftHoldsNothingUp()
    {
        QFETCH(QString, query);
        // The engine may take each replacement for a redirect of the chosen load, or end that load for
        // it, which the page wins only now and then: several rounds.
        for (int round = 0; round < 5; ++round) {
            QWidget *view = viewOf(display(withQuery("docs/replacing.html", query)));
            QVERIFY(view);
            QVERIFY(titleBecomes(view, QStringLiteral("Replacing")));
            MessageLog log;
            QElapsedTimer shown;
            shown.start();
            // Shown, though the engine's load may end before it is.
            QVERIFY(
                choiceShows(view, fixture("docs/next.html"), QStringLiteral("next.html"), QStringLiteral("Next page")));
            QVERIFY2(shown.elapsed() < 10000, qPrintable(QString::number(shown.elapsed())));
            // Nothing of the page before comes after it.
            QSignalSpy changed(view, SIGNAL(urlChanged(QUrl)));
            QVERIFY(!changed.wait(300));
            QCOMPARE(pageOf(view), QStringLiteral("next.html"));
            // A refusal is told once, however often the page tries.
            QVERIFY2(log.ownLines().size() < 5, qPrintable(log.ownLines().join(QLatin1Char('\n'))));
        }
    }

    // One line for each kind of refusal the page meets, however often, and one line counting the rest
    // once the page is left.
    void aPageRepeatingRefusedActionsIsToldOnce()
    {
        MessageLog log;
        QWidget *view = viewOf(display(fixture("docs/refusing.html")));
        QVERIFY(view);
        QVERIFY(titleBecomes(view, QStringLiteral("Tried 300 times")));
        const QStringList told = log.ownLines();
        QVERIFY2(told.size() <= 2, qPrintable(told.join(QLatin1Char('\n'))));
        QVERIFY(choiceShows(view, fixture("docs/next.html"), QStringLiteral("next.html"), QStringLiteral("Next page")));
        const QStringList all = log.ownLines();
        QVERIFY2(all.size() <= 3, qPrintable(all.join(QLatin1Char('\n'))));
        QVERIFY2(
            log.count(QRegularExpression(QStringLiteral("^refused [0-9]+ more actions of the page of quorl-doc://")))
                == 1,
            qPrintable(all.join(QLatin1Char('\n'))));
    }

    void aWebFrameOpensNoPageOfTheFolderAroundIt()
    {
        HttpServer server(QStringLiteral(QUORL_FIXTURES));
        MessageLog log;
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        // A page of the folder the frame sits in, with the frame's query.
        const QString page = reportingBeside(view, server, QStringLiteral("&from=webframe"));
        const QString framed = server.address() + QStringLiteral("/files/opening.html?to=")
                               + QString::fromLatin1(QUrl::toPercentEncoding(page));
        QVERIFY(viewerOn(withQuery("framing.html",
                                   QStringLiteral("frame=") + QString::fromLatin1(QUrl::toPercentEncoding(framed)))));
        QVERIFY(server.waitUntil([&] { return server.received("GET /files/opening.html?"); }));

        // The frame's link to a new window, clicked until the viewer does something about it.
        const QString refusal = QStringLiteral("refused quorl-doc://%1/reporting.html").arg(urlOf(view).host());
        for (int tries = 0; tries < 20; ++tries) {
            clickLink(view, 0);
            if (QTest::qWaitFor([&] { return log.contains(refusal) || server.requestsFor("/ran") > 0; }, 1000))
                break;
        }
        QSignalSpy arrived(&server, &HttpServer::requestArrived);
        arrived.wait(1000);
        QCOMPARE(server.requestsFor("/ran"), 0);
        QVERIFY(titleOf(view) != QLatin1String("Ran"));
        QVERIFY2(log.contains(refusal), qPrintable(log.messages.join(QLatin1Char('\n'))));
    }

    void aPressLetsThroughOnlyWhatItsPageAsksAfterIt()
    {
        BrowserCatcher browser;
        HttpServer server(QStringLiteral(QUORL_FIXTURES));
        server.slowAnswer = std::chrono::milliseconds(4000);
        MessageLog log;
        QSignalSpy handedOver(&session->windows.browser(), &BrowserLauncher::finished);
        // A web page asks, as it loads, for what comes only 4 s later, as a file to save.
        QWidget *window = display(server.address() + QStringLiteral("/files/asking.html"));
        QVERIFY(server.waitUntil([&] { return server.requestsFor("/slow/late.zip") > 0; }));
        QElapsedTimer asked;
        asked.start();
        QWidget *view = viewOf(window);
        QVERIFY(choiceShows(view, fixture("page.html"), QStringLiteral("page.html"), QStringLiteral("Fixture page")));
        // The user clicks on the page chosen meanwhile 2.5 s after the page before asked, before the
        // answer comes.
        QTest::qWait(int(std::max<qint64>(0, 2500 - asked.elapsed())));
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(300, 600));
        QTRY_VERIFY_WITH_TIMEOUT(
            log.contains(QStringLiteral("not handing ") + server.address() + QStringLiteral("/slow/late.zip")), 15000);
        QVERIFY(!handedOver.wait(500));
        QCOMPARE(browser.opened(), QStringList());
    }

    void aPageDownloadingTheChosenAddressGetsNothingThrough()
    {
        BrowserCatcher browser;
        HttpServer server(QStringLiteral(QUORL_FIXTURES));
        server.slowAnswer = std::chrono::milliseconds(2000);
        MessageLog log;
        QSignalSpy handedOver(&session->windows.browser(), &BrowserLauncher::finished);
        const QString chosen = server.address() + QStringLiteral("/slow/chosen");
        QWidget *window = viewerOn(server.address() + QStringLiteral("/files/downloading.html?address=")
                                   + QString::fromLatin1(QUrl::toPercentEncoding(chosen)));
        QVERIFY(window);
        QWidget *view = viewOf(window);
        QVERIFY(server.waitUntil([&] { return server.requestsFor("/slow/chosen") > 0; }));

        // Its downloads of the chosen address come while that address loads.
        QVERIFY(choiceShows(view, chosen, QStringLiteral("chosen"), QStringLiteral("chosen")));
        QVERIFY(log.contains(QStringLiteral("not handing ") + chosen));
        QVERIFY(!handedOver.wait(500));
        QCOMPARE(browser.opened(), QStringList());
    }

    void anAddressTheViewCannotLoadFailsAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("first"); // the first page chosen: the window opens for it
        QTest::addColumn<QString>("why");
        const QString relative = QStringLiteral("docs/mbs/class-jsonmbs.shtml");
        const QString noScheme = QStringLiteral("it names no scheme, such as https: or file:");
        QTest::newRow("a relative path") << relative << false << noScheme;
        QTest::newRow("a relative path, first") << relative << true << noScheme;
        QTest::newRow("empty") << QString() << false << QStringLiteral("the address is empty");
        QTest::newRow("a scheme the viewer does not follow")
            << QStringLiteral("ftp://x/page.html") << false
            << QStringLiteral("the viewer shows web pages and documentation folders only");
    }

    // The build's addresses are checked when it is configured; this is the viewer's own guard.
    void anAddressTheViewCannotLoadFailsAtOnce()
    {
        QFETCH(QString, address);
        QFETCH(bool, first);
        QFETCH(QString, why);
        QWidget *window = first ? nullptr : viewerOn("page.html");
        QVERIFY(first || window);
        const qint64 process = window ? renderProcessOf(viewOf(window)) : 0;

        MessageLog log;
        window = display(address);
        QVERIFY(window);
        QWidget *view = viewOf(window);
        auto *note = window->findChild<QLabel *>(QStringLiteral("pageStoppedLabel"));
        QVERIFY(note);
        // Said at once, in one line naming the address and why, and over the view.
        QCOMPARE(log.ownLines(), QStringList{QStringLiteral("cannot show \"%1\": %2").arg(address, why)});
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().startsWith(QStringLiteral("\"%1\" cannot be shown: %2.").arg(address, why)),
                 qPrintable(note->text()));
        // Past the time after which a load that has not started gets a fresh page: nothing more.
        QTest::qWait(6000);
        QCOMPARE(log.ownLines().size(), 1);
        if (!first) {
            QCOMPARE(renderProcessOf(view), process);
            QCOMPARE(pageOf(view), QStringLiteral("page.html"));
        }

        // The next choice shows as any does.
        QVERIFY(choiceShows(view, fixture("other.html"), QStringLiteral("other.html")));
        QVERIFY(!note->isVisible());
    }

    void aPageWhoseProcessEndsSaysSo()
    {
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        QWidget *view = viewOf(window);
        auto *stopped = window->findChild<QLabel *>(QStringLiteral("pageStoppedLabel"));
        QVERIFY(stopped && !stopped->isVisible());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^the page stopped: ")));
        QCOMPARE(::kill(pid_t(renderProcessOf(view)), SIGKILL), 0);
        QTRY_VERIFY(stopped->isVisible());
        QVERIFY2(stopped->text().startsWith(QLatin1String("This page stopped: its process was ended")),
                 qPrintable(stopped->text()));
        QCOMPARE(stopped->geometry(), view->geometry());

        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        pressEscape(window);
        QVERIFY(showsPage(view, finished, QStringLiteral("page.html")));
        QVERIFY(!stopped->isVisible());
    }

    void aPageThatCannotStartAgainStopsThere()
    {
        // Without its zygotes, the engine starts no page for the rest of the process.
        IN_A_FRESH_PROCESS();
        QWidget *window = viewerOn("page.html");
        QVERIFY(window);
        const QList<qint64> helpers = webEngineHelpers();
        QVERIFY(!helpers.isEmpty());
        for (const qint64 helper : helpers)
            ::kill(pid_t(helper), SIGKILL);
        auto *stopped = window->findChild<QLabel *>(QStringLiteral("pageStoppedLabel"));
        QTRY_VERIFY(stopped->isVisible());

        MessageLog log;
        const double cpuBefore = cpuSeconds();
        display(fixture("page.html"));
        // Long enough to see a page that keeps failing at its own message: hundreds of lines a second.
        QTest::qWait(3000);
        const double cpu = cpuSeconds() - cpuBefore;
        const QStringList said = log.ownLines();
        qInfo("%lld lines, %.2f s of processor time in 3 s", qlonglong(said.size()), cpu);
        QVERIFY(stopped->isVisible());
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(QLatin1String("the page stopped: ")), qPrintable(said.first()));
    }
};

WEBENGINE_TEST_MAIN(tst_WinDoc)

#include "tst_WinDoc.moc"
