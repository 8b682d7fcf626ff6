#pragma once

#include "ViewerModule.h"

#include <QWidget>

class QPushButton;
class QWebEngineView;

// Shows documentation pages in an embedded web view that fills the window. Every load reads the
// current page address afresh; Escape loads it again, also after links were followed in the page.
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

private:
    void PushButton2_Action();
    void bindEditCommands();

    ViewerHost m_host;
    QPushButton *m_pushButton2;
    QWebEngineView *m_docviewer;
};
