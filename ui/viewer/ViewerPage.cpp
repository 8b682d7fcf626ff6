#include "ViewerPage.h"

#include "DocFolders.h"
#include "ViewerLog.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace {

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A page's question on leaving (beforeunload) reaches javaScriptConfirm with this text of Qt's own.
QString leavingQuestion()
{
    return QCoreApplication::translate("QWebEnginePage", "Are you sure you want to leave this page? Changes that you "
                                                         "made may not be saved.");
}

} // namespace

bool ViewerPage::follows(const QUrl &url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QLatin1String(DocFolders::scheme),
                                     QStringLiteral("about"), QStringLiteral("data")};
    return schemes.contains(url.scheme());
}

ViewerPage::ViewerPage(std::function<void(const QUrl &)> openInBrowser, QObject *parent)
    : QWebEnginePage(parent)
    , m_openInBrowser(std::move(openInBrowser))
{
    // Scripts open no windows unasked, as under a browser's pop-up blocker.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(this, &QWebEnginePage::newWindowRequested, this, &ViewerPage::openHere);
    connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl &address) {
        m_gate.shown();
        // Only the navigation under way committing counts: the page being left may change its
        // address too (history.pushState) while it is left.
        if (!m_underWay.isEmpty() && address == m_underWay)
            settle(true);
    });
    connect(this, &QWebEnginePage::loadingChanged, this, &ViewerPage::loadEnded);
}

void ViewerPage::loadChosen(const QUrl &address)
{
    m_gate.choose(address);
    loadOwn(address);
}

void ViewerPage::loadOwn(const QUrl &address)
{
    m_own = address;
    load(address);
}

void ViewerPage::javaScriptAlert(const QUrl &, const QString &) { }

bool ViewerPage::javaScriptConfirm(const QUrl &, const QString &message)
{
    // Leaving is always allowed, so that no load of the viewer's, Escape's included, waits on a page.
    return message == leavingQuestion();
}

bool ViewerPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

void ViewerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                          const QString &sourceID)
{
    // The engine's own word for a file: address that a served page asked for.
    static const QString refusedFile = QStringLiteral("Not allowed to load local resource: ");
    if (message.startsWith(refusedFile)) {
        qCWarning(lcViewer, "refused %s: a page reaches only its own documentation folder",
                  qPrintable(shortAddress(QUrl(message.mid(refusedFile.size())))));
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

bool ViewerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Refused here, an address is never handed to the program the desktop has for its scheme.
    if (!follows(url)) {
        qCWarning(lcViewer, "not following %s: the viewer shows web pages and documentation folders only",
                  qPrintable(shortAddress(url)));
        return false;
    }
    // Frames are left to the folder's handler, which knows who asks.
    if (!isMainFrame)
        return true;
    // A redirect of a navigation that has not committed comes from a server; once it has, from the
    // page shown (a script or a refresh as it loads).
    const bool serverRedirect = type == NavigationTypeRedirect && !m_underWay.isEmpty();
    if (url.scheme() == QLatin1String(DocFolders::scheme) && fromOutsideFolder(url, type, serverRedirect)) {
        if (serverRedirect) {
            qCWarning(lcViewer, "not following the redirect from %s to %s: a documentation folder is entered "
                                "only by its own pages",
                      qPrintable(shortAddress(m_underWay)), qPrintable(shortAddress(url)));
            settle(true);
        } else {
            qCWarning(lcViewer, "not opening %s from %s: a documentation folder is opened by its own pages only",
                      qPrintable(shortAddress(url)), qPrintable(shortAddress(shownAddress())));
        }
        return false;
    }
    if (!serverRedirect) {
        const bool own = type == NavigationTypeTyped && url == m_own;
        // A click on the page being left takes the place of the program's load.
        if (m_underWayOwn && !own)
            settle(true);
        m_underWayOwn = own;
    }
    m_underWay = url;
    return true;
}

bool ViewerPage::fromOutsideFolder(const QUrl &url, NavigationType type, bool serverRedirect) const
{
    switch (type) {
    case NavigationTypeTyped:
        // A load of the view's, which only the program asks for.
        return url != m_own;
    case NavigationTypeBackForward:
    case NavigationTypeReload:
        // What the view has shown.
        return false;
    default:
        // No folder redirects: a server leading into one is always another site. Anything else comes
        // from the page shown.
        return serverRedirect || !DocFolders::sameFolder(url, shownAddress());
    }
}

QUrl ViewerPage::shownAddress() const
{
    // Not url(), which setUrl() sets before anything is shown.
    return history()->currentItem().url();
}

void ViewerPage::loadEnded(const QWebEngineLoadingInfo &loading)
{
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus || m_underWay.isEmpty()
        || loading.url() != m_underWay)
        return;
    // A download stops its navigation just before it is asked for: the choice waits for it.
    settle(loading.status() != QWebEngineLoadingInfo::LoadStoppedStatus);
}

void ViewerPage::settle(bool shownOrFailed)
{
    m_underWay.clear();
    if (!std::exchange(m_underWayOwn, false))
        return;
    if (shownOrFailed)
        m_gate.choiceAnswered();
    emit ownLoadAnswered();
}

QStringList ViewerPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    // A documentation viewer uploads nothing, and a file dialog would stand in front of the palette.
    qCWarning(lcViewer, "refused a page's request for files: the viewer uploads nothing");
    return {};
}

void ViewerPage::openHere(QWebEngineNewWindowRequest &request)
{
    const QUrl address = request.requestedUrl();
    if (!request.isUserInitiated() || address.isEmpty())
        return;
    // Loaded here, the address counts as the program's own load.
    if (address.scheme() == QLatin1String(DocFolders::scheme) && !DocFolders::sameFolder(address, shownAddress())) {
        qCWarning(lcViewer, "not opening %s from %s: a documentation folder is opened by its own pages only",
                  qPrintable(shortAddress(address)), qPrintable(shortAddress(shownAddress())));
        return;
    }
    loadOwn(address);
}

void ViewerPage::handOver(QWebEngineDownloadRequest *download)
{
    download->cancel();
    const QUrl url = download->url();
    if (!isWebAddress(url)) {
        qCWarning(lcViewer, "not handing %s to the web browser: only web addresses leave the viewer",
                  qPrintable(shortAddress(url)));
        return;
    }
    if (!m_gate.take(url)) {
        qCWarning(lcViewer, "not handing %s to the web browser: the page asked without a click",
                  qPrintable(shortAddress(url)));
        return;
    }
    m_openInBrowser(url);
}
