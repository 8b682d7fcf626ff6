#pragma once

#include <QWebEnginePage>

#include <functional>

class QWebEngineDownloadRequest;
class QWebEngineNewWindowRequest;

// The viewer's page and what a page may do in it. A page shows itself and runs its scripts, but
// cannot hold the program up with script dialogs, start other programs, read the user's files or
// open windows of its own.
class ViewerPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerPage)

public:
    // `openInBrowser` takes what the viewer does not show: downloads.
    ViewerPage(std::function<void(const QUrl &)> openInBrowser, QObject *parent);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void openHere(QWebEngineNewWindowRequest &request);
    void handOver(QWebEngineDownloadRequest *download);

    std::function<void(const QUrl &)> m_openInBrowser;
};
