#include "WinDoc.h"

#include "AnchorLayout.h"
#include "DocSchemeHandler.h"
#include "ViewerLog.h"
#include "ViewerPage.h"
#include "WindowFrame.h"

#include <QAction>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

constexpr QSize designSize{628, 774};
// Long enough for a page to start loading, short enough for a user waiting on it.
constexpr std::chrono::milliseconds startTime{1500};

QString stoppedPage(const QString &why)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Page stopped</title></head>"
                          "<body style=\"font-family: sans-serif; margin: 2em\"><p>This page stopped: %1.</p>"
                          "<p>Press Escape to load it again.</p></body></html>")
        .arg(why);
}

} // namespace

WinDoc::WinDoc(ViewerHost host)
    : m_host(std::move(host))
{
    setObjectName(QStringLiteral("WinDoc"));
    WindowFrame{designSize, {64, 64}, {32000, 32000}, true}.apply(*this);
    auto *layout = new AnchorLayout(this, designSize);

    // Below the visible area: it is there for its cancel key.
    m_pushButton2 = layout->make<QPushButton>("PushButton2", QRect(550, 785, 71, 26), Qt::LeftEdge | Qt::TopEdge,
                                              QStringLiteral("go"));
    m_pushButton2->setAutoDefault(false);
    connect(m_pushButton2, &QPushButton::clicked, this, &WinDoc::PushButton2_Action);
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancel, &QShortcut::activated, m_pushButton2, &QPushButton::click);

    DocSchemeHandler::registerScheme();
    m_docviewer = layout->make<QWebEngineView>("Docviewer", QRect({0, 0}, designSize),
                                               Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // Presses reach the view's inner widget, which the view makes and remakes itself.
    m_docviewer->installEventFilter(this);
    usePage(new ViewerPage(m_host.openInBrowser, m_docviewer));
    m_folders = &DocSchemeHandler::of(*m_page->profile(), m_host.documentationFolders).folders();
    // Taken for the whole profile, which serves only the viewer, and given to the page shown: a
    // download can arrive after the page that started it is gone, and Qt 6.4 then cannot name that
    // page (QWebEngineDownloadRequest::page() reaches through a null pointer).
    connect(m_page->profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *download) { m_page->handOver(download); });
    bindEditCommands();
    // Keys scroll the page and copy from it as soon as the window is up.
    m_docviewer->setFocus();

    m_startWatch.setSingleShot(true);
    m_startWatch.setInterval(startTime);
    connect(&m_startWatch, &QTimer::timeout, this, &WinDoc::ensureStarted);

    updateViewer(); // as the window opens
}

void WinDoc::updateViewer()
{
    const QString address = m_host.address();
    emit loadRequested(address);
    m_loading = m_folders->served(QUrl(address));
    load();
}

void WinDoc::load()
{
    m_page->notePress();
    m_started = false;
    m_page->load(m_loading);
    // A page without a process yet has nothing to be stuck in.
    if (m_page->renderProcessPid() > 0)
        m_startWatch.start();
}

void WinDoc::ensureStarted()
{
    if (m_started)
        return;
    // The page's process is stuck, in a script that never ends, say: a fresh page gets a fresh process.
    qCWarning(lcViewer, "the page does not respond; %s opens in a fresh page", qPrintable(shortAddress(m_loading)));
    usePage(new ViewerPage(m_host.openInBrowser, m_docviewer));
    load();
}

void WinDoc::usePage(ViewerPage *page)
{
    ViewerPage *old = std::exchange(m_page, page);
    // A new document, or the same one loaded again, shows the load has started. A process stuck in
    // a script commits none, and a page of the same site would wait behind it for ever.
    connect(page, &QWebEnginePage::urlChanged, this, [this] { m_started = true; });
    connect(page, &QWebEnginePage::loadFinished, this, [this, page] {
        if (page->url() == m_loading)
            m_started = true;
    });
    connect(
        page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) { showStopped(status, exitCode); });
    m_docviewer->setPage(page);
    if (old) {
        // Its process goes with it.
        disconnect(old, nullptr, this, nullptr);
        delete old;
    }
}

void WinDoc::showStopped(int status, int exitCode)
{
    QString why;
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return;
    case QWebEnginePage::CrashedTerminationStatus:
        why = QStringLiteral("it crashed");
        break;
    case QWebEnginePage::KilledTerminationStatus:
        why = QStringLiteral("its process was ended, perhaps for want of memory");
        break;
    default:
        why = QStringLiteral("its process ended");
    }
    qCWarning(lcViewer, "the page stopped: %s (exit code %d)", qPrintable(why), exitCode);
    m_startWatch.stop();
    m_page->setHtml(stoppedPage(why));
}

bool WinDoc::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_docviewer)
            static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        if (m_page)
            m_page->notePress();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void WinDoc::PushButton2_Action()
{
    updateViewer();
}

void WinDoc::bindEditCommands()
{
    // The view's own edit commands, under the names of the menu items that carry them.
    const std::pair<const char *, QWebEnginePage::WebAction> commands[] = {
        {"EditClear", QWebEnginePage::NoWebAction},
        {"EditCopy", QWebEnginePage::Copy},
        {"EditCut", QWebEnginePage::Cut},
        {"EditPaste", QWebEnginePage::Paste},
        {"EditSelectAll", QWebEnginePage::SelectAll},
    };
    for (const auto &binding : commands) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(binding.first));
        connect(action, &QAction::triggered, this,
                [this, command = binding.second] { m_docviewer->triggerPageAction(command); });
        addAction(action);
    }
}
