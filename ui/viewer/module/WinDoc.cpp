#include "WinDoc.h"

#include "AnchorLayout.h"
#include "DocSchemeHandler.h"
#include "ViewerLog.h"
#include "ViewerPage.h"
#include "WindowFrame.h"

#include <QAction>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <bit>
#include <type_traits>

namespace {

constexpr QSize designSize{628, 774};
constexpr Qt::Edges allEdges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

// Why the view cannot load `address` at all, or nothing when it can. Asked to, the view would show a
// blank page and never start the load.
QString unloadable(const QUrl &address)
{
    if (address.isEmpty())
        return QStringLiteral("the address is empty");
    if (!address.isValid())
        return QStringLiteral("it is not a valid address");
    if (address.scheme().isEmpty())
        return QStringLiteral("it names no scheme, such as https: or file:");
    if (!ViewerPage::follows(address))
        return QStringLiteral("the viewer shows web pages and documentation folders only");
    return {};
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
    m_docviewer = layout->make<QWebEngineView>("Docviewer", QRect({0, 0}, designSize), allEdges);
    m_stopped = layout->make<QLabel>("pageStoppedLabel", QRect({0, 0}, designSize), allEdges);
    m_stopped->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stopped->setWordWrap(true);
    m_stopped->setMargin(24);
    m_stopped->setAutoFillBackground(true);
    m_stopped->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stopped->hide();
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

    connect(&m_watch, &StuckPageWatch::stuck, this, &WinDoc::replaceStuckPage);

    updateViewer(); // as the window opens
}

WinDoc::~WinDoc()
{
    // The page goes with the window's children, after this object has stopped being a WinDoc.
    disconnect(m_page, nullptr, this, nullptr);
}

void WinDoc::updateViewer()
{
    const QString address = m_host.address();
    emit loadRequested(address);
    m_loading = m_folders->served(QUrl(address));
    if (const QString why = unloadable(m_loading); !why.isEmpty()) {
        showUnloadable(address, why);
        return;
    }
    load();
}

void WinDoc::showUnloadable(const QString &address, const QString &why)
{
    // Nothing is loaded, so nothing is waited for; the page shown before stays under the note.
    m_watch.stop();
    const QString note = QStringLiteral("\"%1\" cannot be shown: %2.\n\nThe documentation's addresses are set "
                                        "when the program is built.")
                             .arg(shortAddress(QUrl(address)), why);
    // Once while it is shown: a window that opens loads its page again as it is shown.
    if (m_stopped->isVisibleTo(this) && m_stopped->text() == note)
        return;
    qCWarning(lcViewer, "cannot show \"%s\": %s", qPrintable(shortAddress(QUrl(address))), qPrintable(why));
    m_stopped->setText(note);
    m_stopped->show();
    m_stopped->raise();
}

void WinDoc::load()
{
    m_stopped->hide();
    m_page->loadChosen(m_loading);
    m_watch.watch(m_page);
}

void WinDoc::replaceStuckPage(bool answering)
{
    // Stuck in a script that never ends, say, or holding every connection to the site: a fresh page
    // gets a fresh process, and the old one's requests end with it.
    if (answering)
        qCWarning(lcViewer, "%s has not started in %lld s; it opens in a fresh page",
                  qPrintable(shortAddress(m_loading)),
                  qlonglong(std::chrono::duration_cast<std::chrono::seconds>(StuckPageWatch::holdTime).count()));
    else
        qCWarning(lcViewer, "the page does not respond; %s opens in a fresh page",
                  qPrintable(shortAddress(m_loading)));
    loadInFreshPage();
}

void WinDoc::loadInFreshPage()
{
    m_watch.stop();
    usePage(new ViewerPage(m_host.openInBrowser, m_docviewer));
    // Not watched again: a site slower than the watch is asked once more, not again and again.
    m_page->loadChosen(m_loading);
}

void WinDoc::usePage(ViewerPage *page)
{
    ViewerPage *old = std::exchange(m_page, page);
    // Taken by reference and read as a number: for a process that could not be started at all, Qt
    // passes a status outside the enumeration.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](const QWebEnginePage::RenderProcessTerminationStatus &status, int exitCode) {
                showStopped(
                    std::bit_cast<std::underlying_type_t<QWebEnginePage::RenderProcessTerminationStatus>>(status),
                    exitCode);
            });
    connect(page, &ViewerPage::chosenLoadAnswered, &m_watch, &StuckPageWatch::stop);
    // Not within the page's own callback, which the page may not be deleted in.
    connect(
        page, &ViewerPage::chosenLoadDisplaced, this,
        [this, page = QPointer<ViewerPage>(page)] {
            // The chosen document may have come after all, in the page being left's place.
            if (page != m_page || !page->chosenLoadUnderWay())
                return;
            // The page being left, and its process, go with the page.
            qCWarning(lcViewer, "%s opens in a fresh page, away from the page being left",
                      qPrintable(shortAddress(m_loading)));
            loadInFreshPage();
        },
        Qt::QueuedConnection);
    m_docviewer->setPage(page);
    if (old) {
        // Its process goes with it.
        disconnect(old, nullptr, this, nullptr);
        delete old;
    }
}

void WinDoc::showStopped(int status, int exitCode)
{
    // Once per stop: the engine tries its own error page too, and that fails as well.
    if (m_stopped->isVisibleTo(this))
        return;
    // Even a "normal" end leaves the view empty: the engine reports one when it cannot tell more.
    QString why;
    switch (status) {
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
    m_watch.stop();
    // Shown without the engine, and nothing loaded again until the user asks: an engine that
    // cannot start a page's process would fail at its own message too, and again, and again.
    m_stopped->setText(QStringLiteral("This page stopped: %1.\n\nPress Escape to load it again.").arg(why));
    m_stopped->show();
    m_stopped->raise();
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
    case QEvent::KeyRelease:
        if (m_page)
            notePress(event);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void WinDoc::notePress(QEvent *event)
{
    HandOffGate &gate = m_page->handOffs();
    if (event->type() == QEvent::MouseButtonPress) {
        gate.press();
        return;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress)
        gate.keyPressed(key->key(), key->isAutoRepeat());
    else
        gate.keyReleased(key->key());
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
