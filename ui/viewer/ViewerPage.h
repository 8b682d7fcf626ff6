#pragma once

#include "HandOffGate.h"

#include <QWebEnginePage>

#include <functional>

class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

// The viewer's page and what a page may do in it. A page shows itself and runs its scripts, but
// cannot hold the program up with script dialogs or file dialogs, start other programs, open
// windows of its own, hand the browser anything but a web address the user asked for, or lead
// into a documentation folder that is not its own.
class ViewerPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerPage)

public:
    // `openInBrowser` takes what the viewer does not show: downloads from the web.
    ViewerPage(std::function<void(const QUrl &)> openInBrowser, QObject *parent);

    // Whether the page goes to `url`: web pages, local documentation as the viewer serves it, and the
    // engine's and the viewer's own pages. Never file: a local page is served from its folder, or not
    // at all.
    static bool follows(const QUrl &url);

    // What the user does in the view and which pages they choose: these open the way to the browser.
    HandOffGate &handOffs() { return m_gate; }
    // A download the page started: a web address goes to the browser if the user asked for it.
    void handOver(QWebEngineDownloadRequest *download);
    // Loads `address`, which the user chose (a name, Escape).
    void loadChosen(const QUrl &address);

signals:
    // The program's own load has shown its first document, or ended without one (a download, a
    // refusal, a failure).
    void ownLoadAnswered();

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    void openHere(QWebEngineNewWindowRequest &request);
    void loadOwn(const QUrl &address);
    // Whether a main-frame navigation to a documentation folder's page comes from outside the folder.
    bool fromOutsideFolder(const QUrl &url, NavigationType type, bool serverRedirect) const;
    // The address of the document shown, which the page's own navigations come from.
    QUrl shownAddress() const;
    void loadEnded(const QWebEngineLoadingInfo &loading);
    void settle(bool shownOrFailed);

    std::function<void(const QUrl &)> m_openInBrowser;
    HandOffGate m_gate;
    QUrl m_own; // the address the program itself loads last
    // The main-frame navigation started and neither committed nor ended yet, at its address after
    // the redirects so far, and whether it is the program's own load.
    QUrl m_underWay;
    bool m_underWayOwn = false;
};
