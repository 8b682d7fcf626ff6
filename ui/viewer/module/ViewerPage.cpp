#include "ViewerPage.h"

#include "DocFolders.h"
#include "RefusalLog.h"
#include "RequestWatch.h"
#include "ViewerLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>

namespace {

// The time each main-frame document was made, in the program's own script world.
constexpr char shownAt[] = "quorlShownAt";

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

// What a server may redirect a load to.
bool fetched(const QUrl &url)
{
    return isWebAddress(url) || url.scheme() == QLatin1String(DocFolders::scheme);
}

bool sameOrigin(const QUrl &one, const QUrl &other)
{
    return one.scheme() == other.scheme() && one.host() == other.host() && one.port(-1) == other.port(-1);
}

// Whether two web addresses are surely of different sites, whose documents the engine gives
// processes of their own. Hosts whose last two labels agree may be one site (a.example.org and
// b.example.org), whatever their schemes and ports.
bool otherWebSites(const QUrl &one, const QUrl &other)
{
    if (!isWebAddress(one) || !isWebAddress(other))
        return false;
    const auto site = [](const QUrl &url) {
        const QString host = url.host();
        const QStringList labels = host.split(u'.');
        // A numeric address, of either kind, is a site of its own.
        bool numeric = false;
        labels.last().toInt(&numeric);
        if (numeric || host.contains(u':'))
            return host;
        return labels.mid(std::max<qsizetype>(0, labels.size() - 2)).join(u'.');
    };
    return site(one) != site(other);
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
    , m_requests(new RequestWatch([this](QWebEngineUrlRequestInfo &info) { requestStarted(info); }, this))
{
    // Scripts open no windows unasked, as under a browser's pop-up blocker.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    setUrlRequestInterceptor(m_requests);
    connect(this, &QWebEnginePage::newWindowRequested, this, &ViewerPage::openHere);
    connect(this, &QWebEnginePage::loadingChanged, this, &ViewerPage::loadEnded);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { m_shownLives = false; });

    // Only a document of its own tells that a load has started: the page being left may give itself
    // any address of its site, or leave the engine loading, while it is left.
    quint32 nonce[4];
    QRandomGenerator::system()->fillRange(nonce);
    m_shownNotice = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(nonce), sizeof nonce).toHex());
    QWebEngineScript notice;
    notice.setName(QStringLiteral("shown"));
    notice.setWorldId(QWebEngineScript::ApplicationWorld);
    notice.setInjectionPoint(QWebEngineScript::DocumentCreation);
    notice.setRunsOnSubFrames(false);
    notice.setSourceCode(
        QStringLiteral("var %1 = Date.now(); console.log('%2');").arg(QLatin1String(shownAt), m_shownNotice));
    scripts().insert(notice);
}

ViewerPage::~ViewerPage()
{
    tellRepeats(m_shownPage, RefusalLog::viewer().pageEnds(m_shownPage));
}

void ViewerPage::loadChosen(const QUrl &address)
{
    m_gate.choose();
    m_chosen = address;
    m_chosenAt = QDateTime::currentMSecsSinceEpoch();
    m_displaced = false;
    m_shownStopped = false;
    m_underWay.clear();
    m_underWaySent = false;
    // The document shown shows another part of itself at once: nothing loads, nothing is to wait for.
    m_chosenPending = !(address.hasFragment() && address.matches(shownAddress(), QUrl::RemoveFragment));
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
    if (message == m_shownNotice) {
        documentShown();
        return;
    }
    // The engine's own word for a file: address that a served page asked for.
    static const QString refusedFile = QStringLiteral("Not allowed to load local resource: ");
    if (message.startsWith(refusedFile)) {
        if (tells("file"))
            qCWarning(lcViewer, "refused %s: a page reaches only its own documentation folder",
                      qPrintable(shortAddress(QUrl(message.mid(refusedFile.size())))));
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

bool ViewerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A redirect of a navigation that has not committed comes from a server, or from the page being
    // left (a refresh, or a script replacing it), which its request tells apart; once it has, from
    // the page shown (a script or a refresh as it loads). No folder redirects: a redirect of a load
    // from one is always the page's.
    const bool serverRedirect
        = isMainFrame && type == NavigationTypeRedirect && isWebAddress(m_underWay) && fetched(url);
    // Only the program loads typed addresses. Anything else refused while the chosen page loads is
    // the page being left going elsewhere in its place, for which the engine may drop the chosen load.
    const bool inPlaceOfChoice
        = isMainFrame && m_chosenPending && type != NavigationTypeTyped && !serverRedirect && !m_gate.pressed();
    // Refused here, an address is never handed to the program the desktop has for its scheme.
    if (!follows(url)) {
        if (inPlaceOfChoice)
            refuseInsteadOfChoice(url);
        else if (tells("scheme"))
            qCWarning(lcViewer, "not following %s: the viewer shows web pages and documentation folders only",
                      qPrintable(shortAddress(url)));
        return false;
    }
    // Frames are left to the folder's handler, which knows who asks.
    if (!isMainFrame)
        return true;
    // So is the first navigation of a window opened here: it comes from the frame that opened it.
    if (!m_opening.isEmpty() && url == std::exchange(m_opening, {}) && history()->count() == 0) {
        m_underWay = url;
        return true;
    }
    if (inPlaceOfChoice) {
        refuseInsteadOfChoice(url);
        return false;
    }
    if (url.scheme() == QLatin1String(DocFolders::scheme) && fromOutsideFolder(url, type, serverRedirect)) {
        if (serverRedirect) {
            // The server ends the chosen load: nothing of it is shown.
            if (tells("redirect"))
                qCWarning(lcViewer,
                          "not following the redirect from %s to %s: a documentation folder is entered "
                          "only by its own pages",
                          qPrintable(shortAddress(m_underWay)), qPrintable(shortAddress(url)));
            settle(true);
        } else if (tells("folder")) {
            qCWarning(lcViewer, "not opening %s from %s: a documentation folder is opened by its own pages only",
                      qPrintable(shortAddress(url)), qPrintable(shortAddress(shownAddress())));
        }
        return false;
    }
    // A press on the page being left takes the place of the chosen load.
    if (m_chosenPending && type != NavigationTypeTyped && !serverRedirect)
        settle(true);
    m_underWay = url;
    m_underWaySent = false;
    return true;
}

bool ViewerPage::fromOutsideFolder(const QUrl &url, NavigationType type, bool serverRedirect) const
{
    switch (type) {
    case NavigationTypeTyped:
        // A load of the view's, which only the program asks for.
        return url != m_chosen;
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

void ViewerPage::requestStarted(QWebEngineUrlRequestInfo &info)
{
    const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
    if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        && type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        return;
    // The navigation under way, the program's, asks its site.
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && info.initiator().isEmpty()
        && info.requestUrl() == m_underWay)
        m_underWaySent = true;
    // A page, or a download, asked for by the document shown, or by the program.
    if (isWebAddress(info.requestUrl()))
        m_gate.requested(info.requestUrl());
    // A refresh or a script of the page being left comes as a redirect of the chosen load, but is
    // the page's own, not the program's.
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && m_chosenPending
        && info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeRedirect && !info.initiator().isEmpty()
        && !m_gate.pressed()) {
        info.block(true);
        refuseInsteadOfChoice(info.requestUrl());
    }
}

void ViewerPage::refuseInsteadOfChoice(const QUrl &url)
{
    if (tells("instead of the choice"))
        qCWarning(lcViewer, "not following %s from %s: the page being left goes nowhere by itself while %s loads",
                  qPrintable(shortAddress(url)), qPrintable(shortAddress(shownAddress())),
                  qPrintable(shortAddress(m_chosen)));
    displaced();
}

void ViewerPage::displaced()
{
    // The engine may already have dropped the chosen load for it. Without a page being left, the
    // chosen document has come and says so next: a fresh page would only meet it again.
    if (m_shownLives && !std::exchange(m_displaced, true))
        emit chosenLoadDisplaced();
}

bool ViewerPage::tells(const char *rule) const
{
    return RefusalLog::viewer().first(RefusalLog::pageOf(shownAddress()), rule);
}

void ViewerPage::tellRepeats(const QString &page, qsizetype untold)
{
    if (untold > 0)
        qCWarning(lcViewer, "refused %lld more actions of the page of %s, as told above", qlonglong(untold),
                  qPrintable(page));
}

void ViewerPage::documentShown()
{
    // A page of another origin begins afresh, also where its origin was refused something before (by
    // the folder's handler, say); one of the same origin goes on.
    RefusalLog &refusals = RefusalLog::viewer();
    const QString shown = RefusalLog::pageOf(shownAddress());
    const QString left = std::exchange(m_shownPage, shown);
    if (left == shown) {
        tellRepeats(shown, refusals.pageGoesOn(shown));
    } else {
        tellRepeats(left, refusals.pageEnds(left));
        tellRepeats(shown, refusals.pageEnds(shown));
    }
    m_shownLives = true;
    m_gate.shown();
    // Made by the navigation under way: the page being left makes none by giving itself an address,
    // and its navigations are refused. (It could replace itself through a javascript: address, which
    // the engine does not let the program see.)
    if (m_chosenPending || !m_underWay.isEmpty())
        settle(true);
}

void ViewerPage::loadEnded(const QWebEngineLoadingInfo &loading)
{
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    const bool stopped = loading.status() == QWebEngineLoadingInfo::LoadStoppedStatus;
    // The document being left, stopped as the chosen one was about to replace it, or going elsewhere
    // in its place, may end the engine's load with no error at all, or even as loaded, before any
    // document of the chosen load's. The chosen document may still come; if the page went elsewhere,
    // the engine may have dropped it for that. Only where no document of a live process was shown
    // before the choice is such an end the chosen load's own.
    const bool endedWithoutError
        = loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus
          || (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus && loading.errorCode() == 0);
    if (m_chosenPending && endedWithoutError && m_shownLives) {
        if (!m_shownStopped)
            displaced();
        return;
    }
    // Loaded in a fresh page, or shown here after all.
    if (m_chosenPending && m_displaced)
        return;
    if (m_chosenPending) {
        // A chosen address that is a download stops its navigation just before the download is asked
        // for.
        if (stopped && !m_displaced && !m_underWay.isEmpty() && loading.url() == m_underWay)
            m_gate.choiceStopped(m_underWay);
        settle(!stopped);
    } else if (!m_underWay.isEmpty() && loading.url() == m_underWay) {
        settle(!stopped);
    }
}

void ViewerPage::settle(bool shownOrFailed)
{
    m_underWay.clear();
    m_underWaySent = false;
    if (!std::exchange(m_chosenPending, false))
        return;
    if (shownOrFailed)
        m_gate.choiceAnswered();
    emit chosenLoadAnswered();
}

bool ViewerPage::chosenNeedsNothingOfShown() const
{
    return m_chosenPending && m_underWaySent && otherWebSites(shownAddress(), m_underWay);
}

bool ViewerPage::shownSharesConnections() const
{
    return m_chosenPending && sameOrigin(shownAddress(), m_underWay.isEmpty() ? m_chosen : m_underWay);
}

void ViewerPage::askShown(std::function<void()> answered)
{
    // Run in the program's own world, apart from the page's scripts, and only in a document made
    // before the choice: the chosen document may have come meanwhile, in the same process.
    // Once: each stop may end the engine's load early, as the chosen document is about to come.
    const bool stop = shownSharesConnections() && !std::exchange(m_shownStopped, true);
    const QString script
        = stop ? QStringLiteral("if (window.%1 < %2) window.stop(); 0").arg(QLatin1String(shownAt)).arg(m_chosenAt)
               : QStringLiteral("0");
    runJavaScript(script, QWebEngineScript::ApplicationWorld, [answered = std::move(answered)](const QVariant &result) {
        // A page that goes away answers with nothing.
        if (result.isValid())
            answered();
    });
}

QStringList ViewerPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    // A documentation viewer uploads nothing, and a file dialog would stand in front of the palette.
    if (tells("files"))
        qCWarning(lcViewer, "refused a page's request for files: the viewer uploads nothing");
    return {};
}

void ViewerPage::openHere(QWebEngineNewWindowRequest &request)
{
    const QUrl address = request.requestedUrl();
    if (!request.isUserInitiated() || address.isEmpty())
        return;
    // Its click may have come before the choice.
    if (m_chosenPending && !m_gate.pressed()) {
        if (tells("window instead of the choice"))
            qCWarning(lcViewer, "not opening %s from %s: the page being left opens nothing by itself while %s loads",
                      qPrintable(shortAddress(address)), qPrintable(shortAddress(shownAddress())),
                      qPrintable(shortAddress(m_chosen)));
        return;
    }
    // Opened in this page as the frame that asked would open it, so that a folder's handler sees who
    // opens its page. The page takes the window's contents, which start with no history.
    settle(true);
    m_opening = address;
    request.openIn(this);
    // The window's contents come without the page's interceptor.
    setUrlRequestInterceptor(m_requests);
}

void ViewerPage::handOver(QWebEngineDownloadRequest *download)
{
    download->cancel();
    const QUrl url = download->url();
    if (!isWebAddress(url)) {
        if (tells("download"))
            qCWarning(lcViewer, "not handing %s to the web browser: only web addresses leave the viewer",
                      qPrintable(shortAddress(url)));
        return;
    }
    if (!m_gate.take(url)) {
        if (tells("download without a click"))
            qCWarning(lcViewer, "not handing %s to the web browser: the page asked without a click",
                      qPrintable(shortAddress(url)));
        return;
    }
    m_openInBrowser(url);
}
