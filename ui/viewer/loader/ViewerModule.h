#pragma once

#include <QString>
#include <QtPlugin>

#include <functional>
#include <utility>

class QUrl;
class QWidget;

// What a viewer window needs of the program.
struct ViewerHost {
    // The page to show, read afresh at every load.
    std::function<QString()> address;
    // The program's other way of showing a page, for what the view does not show itself.
    std::function<void(const QUrl &)> openInBrowser;
    // The documentation's base addresses, each under a short name; those of local folders mark
    // what their pages may read.
    QList<std::pair<QString, QString>> documentationFolders;
};

// The viewer window as the rest of the program sees it. It lives in a module of its own so that
// the web engine is loaded only when a page is first shown in the program.
class Viewer
{
public:
    virtual ~Viewer() = default;
    // Loads the current page address into the view.
    virtual void updateViewer() = 0;
};

class ViewerModule
{
public:
    virtual ~ViewerModule() = default;
    // Makes a viewer window (a QWidget that is a Viewer); it loads the host's address once as it opens.
    virtual QWidget *createViewer(ViewerHost host) = 0;
};

#define QuorlViewer_iid "org.example.quorl.Viewer/1"
#define QuorlViewerModule_iid "org.example.quorl.ViewerModule/5"
Q_DECLARE_INTERFACE(Viewer, QuorlViewer_iid)
Q_DECLARE_INTERFACE(ViewerModule, QuorlViewerModule_iid)
