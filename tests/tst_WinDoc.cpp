#include "Session.h"
#include "ViewerModule.h"
#include "WebEngineTestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QString fixture(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(QUORL_FIXTURES "/") + QLatin1String(name)).toString();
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

} // namespace

// The real viewer window, from the module the program loads.
class tst_WinDoc : public QObject
{
    Q_OBJECT

    std::unique_ptr<Session> session;

    QWidget *display(const QString &address)
    {
        session->pelk->wLink = address;
        session->pelk->displayDoc();
        return session->windows.openViewerWindow();
    }

private slots:
    void initTestCase() { session = std::make_unique<Session>(); }

    void cleanupTestCase() { session.reset(); }

    void theWebEngineLoadsOnlyWithTheFirstPage()
    {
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
        QWidget *window = session->windows.openViewerWindow();
        QWidget *view = viewOf(window);
        QSignalSpy loaded(view, SIGNAL(loadFinished(bool)));
        QSignalSpy asked(window, SIGNAL(loadRequested(QString)));
        display(fixture("page.html"));
        // An open viewer is asked once.
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), fixture("page.html"));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.last().at(0).toBool(), true);
        QCOMPARE(urlOf(view), fixture("page.html"));
        QCOMPARE(view->property("title").toString(), QStringLiteral("Fixture page"));
        QVERIFY(window->windowTitle().isEmpty());
        QCOMPARE(session->windows.openViewerWindow(), window);
    }

    void theViewFillsTheWindow()
    {
        QWidget *window = session->windows.openViewerWindow();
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
        QWidget *window = session->windows.openViewerWindow();
        QWidget *view = viewOf(window);
        QSignalSpy loaded(view, SIGNAL(loadFinished(bool)));
        // As if a link in the page was followed: the view navigates by itself.
        view->setProperty("url", QUrl(fixture("other.html")));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(urlOf(view), fixture("other.html"));

        window->activateWindow();
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(loaded.wait(30000));
        QCOMPARE(urlOf(view), fixture("page.html"));
    }

    void copyPutsTheSelectionOnTheClipboard()
    {
        QWidget *window = session->windows.openViewerWindow();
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
        QWidget *window = session->windows.openViewerWindow();
        QWidget *view = viewOf(window);
        QSignalSpy loaded(view, SIGNAL(loadFinished(bool)));
        display(fixture("no-such-page.html"));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.last().at(0).toBool(), false);
        QVERIFY(window->isVisible());
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(
            std::none_of(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible() && w->isModal(); }));
    }

    void aClosedViewerIsMadeAnew()
    {
        QPointer<QWidget> window = session->windows.openViewerWindow();
        window->resize(300, 300);
        window->close();
        QTRY_VERIFY(!window);
        QWidget *again = display(fixture("page.html"));
        QVERIFY(again);
        QCOMPARE(again->size(), QSize(628, 774));
        QSignalSpy loaded(viewOf(again), SIGNAL(loadFinished(bool)));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.last().at(0).toBool(), true);
    }
};

WEBENGINE_TEST_MAIN(tst_WinDoc)

#include "tst_WinDoc.moc"
