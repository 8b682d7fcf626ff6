#include "ViewerPage.h"

#include "LocalFileGuard.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

Q_LOGGING_CATEGORY(lcViewerPage, "quorl.viewer")

namespace {

// Web and local pages, and the engine's own; its error pages are shown without asking.
bool followed(const QUrl &url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                     QStringLiteral("about"), QStringLiteral("data")};
    return schemes.contains(url.scheme());
}

// A page's question on leaving (beforeunload) reaches javaScriptConfirm with this text of Qt's own.
QString leavingQuestion()
{
    return QCoreApplication::translate("QWebEnginePage", "Are you sure you want to leave this page? Changes that you "
                                                         "made may not be saved.");
}

} // namespace

ViewerPage::ViewerPage(std::function<void(const QUrl &)> openInBrowser, QObject *parent)
    : QWebEnginePage(parent)
    , m_openInBrowser(std::move(openInBrowser))
{
    // Turned off, Qt 6.4 refuses a local page even its own images, style sheets, scripts and links;
    // the guard refuses instead what a script could read.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    setUrlRequestInterceptor(new LocalFileGuard(this));
    connect(this, &QWebEnginePage::newWindowRequested, this, &ViewerPage::openHere);
    // The profile serves every page of the program; the connection ends with this page.
    connect(profile(), &QWebEngineProfile::downloadRequested, this, &ViewerPage::handOver);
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

bool ViewerPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    // Refused here, an address is never handed to the program the desktop has for its scheme.
    if (followed(url))
        return true;
    qCWarning(lcViewerPage, "not following %s: the viewer shows web and local pages only",
              qPrintable(url.toDisplayString()));
    return false;
}

void ViewerPage::openHere(QWebEngineNewWindowRequest &request)
{
    if (!request.requestedUrl().isEmpty())
        load(request.requestedUrl());
}

void ViewerPage::handOver(QWebEngineDownloadRequest *download)
{
    if (download->page() != this)
        return;
    download->cancel();
    m_openInBrowser(download->url());
}
