#pragma once

#include "StuckPageWatch.h"
#include "loader/ViewerModule.h"

#include <QUrl>
#include <QWidget>

class DocFolders;
class QLabel;
class QPushButton;
class QWebEngineView;
class ViewerPage;

// Shows documentation pages in an embedded web view that fills the window. Every load reads the
// current page address afresh; Escape loads it again, also after links were followed in the page.
// Whatever a page does, the next load shows: a page stuck in its script, or holding the load up, is
// replaced by a fresh one, and a page whose process ended says so until the user loads it again.
class WinDoc final : public QWidget, public Viewer
{
    Q_OBJECT
    Q_INTERFACES(Viewer)

public:
    explicit WinDoc(ViewerHost host);
    ~WinDoc() override;

    QPushButton *PushButton2() const { return m_pushButton2; }
    QWebEngineView *Docviewer() const { return m_docviewer; }

    void updateViewer() override;

signals:
    // Each time the view is asked to load an address.
    void loadRequested(const QString &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PushButton2_Action();
    void bindEditCommands();
    void usePage(ViewerPage *page);
    void load();
    void replaceStuckPage(bool answering);
    void loadInFreshPage();
    void showStopped(int status, int exitCode);
    void showUnloadable(const QString &address, const QString &why);
    void notePress(QEvent *event);

    ViewerHost m_host;
    QPushButton *m_pushButton2;
    QWebEngineView *m_docviewer;
    // Says that the page stopped, over the view: the engine that would render it may be what stopped.
    QLabel *m_stopped;
    ViewerPage *m_page = nullptr;
    DocFolders *m_folders; // served by the profile's handler
    QUrl m_loading;        // the address chosen last, as the view loads it
    StuckPageWatch m_watch;
};
