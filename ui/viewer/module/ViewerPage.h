#pragma once

#include "HandOffGate.h"

#include <QWebEnginePage>

#include <functional>

class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineUrlRequestInfo;
class RequestWatch;

// The viewer's page and what a page may do in it. A page shows itself and runs its scripts, but
// cannot hold the program up with script dialogs or file dialogs, start other programs, open
// windows of its own, hand the browser anything but a web address the user asked for, lead into a
// documentation folder that is not its own, or go elsewhere by itself while a page the user chose
// loads.
class ViewerPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerPage)

public:
    // `openInBrowser` takes what the viewer does not show: downloads from the web.
    ViewerPage(std::function<void(const QUrl &)> openInBrowser, QObject *parent);
    ~ViewerPage() override;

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

    // Whether the chosen load has neither shown a document nor ended yet.
    bool chosenLoadUnderWay() const { return m_chosenPending; }
    // Whether the document shown, which the chosen load is to replace, is of the same origin as
    // that load, and so may hold every connection it could use.
    bool shownSharesConnections() const;
    // Whether the chosen load has asked its site, which is not the document shown's: its document
    // comes in a process of its own, and the page shown, answering or not, holds it up no more.
    bool chosenNeedsNothingOfShown() const;
    // Asks the document shown whether its process answers, and calls `answered` if it does. While
    // the chosen load is under way, a document shown before it of the same origin is stopped as
    // well, once, which frees the connections it holds without touching the chosen load.
    void askShown(std::function<void()> answered);

signals:
    // The chosen load has shown its first document, or ended without one (a download, a refusal, a
    // failure).
    void chosenLoadAnswered();
    // The page being left went elsewhere in the chosen load's place, which a page may make the
    // engine do at the moment the chosen page is about to be shown: it cannot load here any more.
    // Comes from within the engine's callbacks, once for each choice.
    void chosenLoadDisplaced();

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
    void requestStarted(QWebEngineUrlRequestInfo &info);
    // Whether a main-frame navigation to a documentation folder's page comes from outside the folder.
    bool fromOutsideFolder(const QUrl &url, NavigationType type, bool serverRedirect) const;
    // The address of the document shown, which the page's own navigations come from.
    QUrl shownAddress() const;
    // Refuses a navigation of the page being left while the chosen page loads, for which the engine
    // may already have dropped the chosen load.
    void refuseInsteadOfChoice(const QUrl &url);
    // The page being left went elsewhere in the chosen load's place.
    void displaced();
    // Whether a refusal by `rule` of what the document shown does is to be logged: once per page.
    bool tells(const char *rule) const;
    // Logs that `untold` refusals of `page` were not.
    static void tellRepeats(const QString &page, qsizetype untold);
    void documentShown();
    void loadEnded(const QWebEngineLoadingInfo &loading);
    void settle(bool shownOrFailed);

    std::function<void(const QUrl &)> m_openInBrowser;
    HandOffGate m_gate;
    RequestWatch *m_requests;
    // What a script of the program's, in a world of its own, says in each new main-frame document:
    // no script of the page's can say it, nor see it.
    QString m_shownNotice;
    QUrl m_chosen;                // the address the user chose last
    qint64 m_chosenAt = 0;        // when, in milliseconds since the epoch
    bool m_chosenPending = false; // its load has neither shown a document nor ended yet
    bool m_displaced = false;     // the page being left went elsewhere in its place
    bool m_shownStopped = false;  // the document being left was stopped for it
    bool m_shownLives = false;    // a document was shown, and its process has not ended
    // The main-frame navigation started and neither committed nor ended yet, at its address after
    // the redirects so far.
    QUrl m_underWay;
    bool m_underWaySent = false; // its request has gone out
    QUrl m_opening;              // a window opened here, whose first navigation is judged by its folder's handler
    QString m_shownPage;         // the page shown, as refusals name it
};
