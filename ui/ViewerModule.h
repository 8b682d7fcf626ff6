#pragma once

#include <QString>
#include <QtPlugin>

#include <functional>

class QWidget;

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
    // Makes a viewer window (a QWidget that is a Viewer) that reads the page address from
    // `address` at every load; it loads it once as it opens.
    virtual QWidget *createViewer(std::function<QString()> address) = 0;
};

#define QuorlViewer_iid "org.example.quorl.Viewer/1"
#define QuorlViewerModule_iid "org.example.quorl.ViewerModule/1"
Q_DECLARE_INTERFACE(Viewer, QuorlViewer_iid)
Q_DECLARE_INTERFACE(ViewerModule, QuorlViewerModule_iid)
