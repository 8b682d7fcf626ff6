#include "Windows.h"

#include "quorlLib.h"
#include "ViewerModule.h"
#include "winPref.h"
#include "WinQuorl.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QUrl>
#include <QWindow>

QT_BEGIN_NAMESPACE
// Exported by Qt GUI for Qt WebEngine, which uses it the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

// Qt WebEngine renders through an OpenGL context shared with Qt's own. Qt makes that context at
// start-up when asked (Qt::AA_ShareOpenGLContexts), which costs every start time and tens of
// megabytes; made here, only a user who opens a page in the program pays for it.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    static QOpenGLContext *context = nullptr;
    context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    // Qt warns that this attribute belongs before the application object, but what it stands for
    // is the context just made, which no window has used yet. Keep that one warning quiet.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &where, const QString &message) {
        if (!message.contains(QLatin1String("AA_ShareOpenGLContexts")))
            previous(type, where, message);
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete context;
    });
}

} // namespace

Windows::Windows(const std::unique_ptr<quorlLib> &pelk, ViewerModule *viewerModule)
    : m_pelk(pelk)
    , m_viewerModule(viewerModule)
{ }

Windows::~Windows()
{
    // A window left open would reach this object, and the library, from its handlers.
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
        shareOpenGLContexts();
        m_loader = std::make_unique<QPluginLoader>(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorlviewer")));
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
