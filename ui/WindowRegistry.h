#pragma once

#include "BrowserLauncher.h"
#include "LibraryFront.h"
#include "ViewerLoader.h"
#include "ViewerModule.h"
#include "ViewerWarmUp.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QMessageBox;
class QUrl;
class WinQuorl;
class quorlLib;
class winPref;

// The program's open windows, each with at most one instance: the first use after start, or after
// the window was closed, makes it; later uses return the open one. The library reaches the windows
// through this object, and the windows reach the library through `pelk`, which holds nothing
// until the build is done.
class WindowRegistry final : public LibraryFront
{
    Q_DISABLE_COPY_MOVE(WindowRegistry)

public:
    // `viewerModule` stands in for the viewer module on disk (tests).
    explicit WindowRegistry(const std::unique_ptr<quorlLib> &pelk, ViewerModule *viewerModule = nullptr);
    ~WindowRegistry() override;

    quorlLib &pelk() const { return *m_pelk; }

    WinQuorl *mainWindow();
    winPref *preferencesWindow();
    // Null when the viewer cannot be had in this run. Waits for the viewer's checks where they have
    // not answered: whenViewer() does not.
    QWidget *viewerWindow();
    // Calls `then` with viewerWindow() once the viewer's checks have answered, at once where they
    // have; meanwhile the program goes on, and a later call replaces one still waiting.
    void whenViewer(std::function<void(QWidget *)> then);
    // Whether a choice waits for the viewer's checks.
    bool choiceWaitsForViewer() const { return m_viewerLoader.waiting(); }

    // The open instances, or null; these make nothing.
    WinQuorl *openMainWindow() const;
    winPref *openPreferencesWindow() const;
    QWidget *openViewerWindow() const { return m_viewer; }
    bool viewerModuleLoaded() const { return m_viewerLoader.loaded(); }
    // Whether the viewer is being readied as the user types.
    bool viewerReadying() const { return m_viewerWarmUp.busy(); }
    // Where addresses go to the web browser.
    BrowserLauncher &browser() { return m_browser; }

    // The user edited the search text; meanwhile the viewer is readied, while pages go to it.
    void searchEdited() { m_viewerWarmUp.typed(); }

    void showResults(const QStringList &names) override;
    void showInViewer() override;
    void openInBrowser(const QString &address) override;

private:
    // Shows wLink in `window`, the viewer; false when there is none.
    bool showViewer(QWidget *window);
    // What the viewer does not show itself, such as a download.
    void handToBrowser(const QUrl &address);
    // Tells the user, on screen, that neither the viewer nor a web browser can show `address`.
    void sayShownNowhere(const QUrl &address);
    ViewerHost viewerHost();

    const std::unique_ptr<quorlLib> &m_pelk;
    ViewerLoader m_viewerLoader;
    ViewerWarmUp m_viewerWarmUp;
    BrowserLauncher m_browser;
    QPointer<WinQuorl> m_main;
    QPointer<winPref> m_preferences;
    QPointer<QWidget> m_viewer;
    QPointer<QMessageBox> m_shownNowhere;
};
