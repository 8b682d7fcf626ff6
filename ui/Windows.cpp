#include "Windows.h"

#include "ViewerModule.h"
#include "WinQuorl.h"
#include "quorlLib.h"
#include "winPref.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPluginLoader>
#include <QUrl>
#include <QWindow>

Windows::Windows(const std::unique_ptr<quorlLib> &pelk, ViewerModule *viewerModule)
    : m_pelk(pelk)
    , m_viewerModule(viewerModule)
{
}

Windows::~Windows()
{
    // The windows hold no reference back, but they reach this object from their handlers.
    delete m_viewer;
    delete m_preferences;
    delete m_main;
}

WinQuorl *Windows::mainWindow()
{
    if (!m_main) {
        m_main = new WinQuorl(*this);
        m_main->show();
    }
    return m_main;
}

winPref *Windows::preferencesWindow()
{
    if (!m_preferences) {
        m_preferences = new winPref(pelk());
        // Above the floating main window, without tying their lifetimes together.
        if (m_main) {
            m_preferences->winId();
            m_main->winId();
            m_preferences->windowHandle()->setTransientParent(m_main->windowHandle());
        }
    }
    return m_preferences;
}

winPref *Windows::openPreferencesWindow() const
{
    return m_preferences;
}

ViewerModule *Windows::viewerModule()
{
    if (!m_viewerModule) {
        m_loader = std::make_unique<QPluginLoader>(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorlviewer")));
        m_viewerModule = qobject_cast<ViewerModule *>(m_loader->instance());
        if (!m_viewerModule)
            qWarning("quorl: cannot load the viewer module: %s", qPrintable(m_loader->errorString()));
    }
    return m_viewerModule;
}

QWidget *Windows::viewerWindow()
{
    if (!m_viewer) {
        if (ViewerModule *module = viewerModule())
            m_viewer = module->createViewer([this] { return pelk().wLink; });
    }
    return m_viewer;
}

void Windows::showResults(const QStringList &names)
{
    mainWindow()->setResults(names);
}

void Windows::showInViewer()
{
    QWidget *window = viewerWindow();
    if (!window) {
        // Without the viewer module the page still opens, in the browser.
        openInBrowser(pelk().wLink);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
    qobject_cast<Viewer *>(window)->updateViewer();
}

void Windows::openInBrowser(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}
