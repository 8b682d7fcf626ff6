#pragma once

#include "ViewerModule.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

class DocFolders;
class QPushButton;
class QWebEngineView;
class ViewerPage;

// Shows documentation pages in an embedded web view that fills the window. Every load reads the
// current page address afresh; Escape loads it again, also after links were followed in the page.
// Whatever a page does, the next load shows: a page stuck in its script is replaced by a fresh one,
// and a page whose process ended says so.
class WinDoc final : public QWidget, public Viewer
{
    Q_OBJECT
    Q_INTERFACES(Viewer)

public:
    explicit WinDoc(ViewerHost host);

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
    void ensureStarted();
    void showStopped(int status, int exitCode);

    ViewerHost m_host;
    QPushButton *m_pushButton2;
    QWebEngineView *m_docviewer;
    ViewerPage *m_page = nullptr;
    DocFolders *m_folders; // served by the profile's handler
    // The load under way, and whether the page has started it.
    QUrl m_loading;
    bool m_started = false;
    QTimer m_startWatch;
};
