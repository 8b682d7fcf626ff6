#include "ViewerLoader.h"

#include "ViewerLog.h"
#include "ViewerModule.h"
#include "ViewerPreload.h"
#include "WebEngineStartCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <qpa/qplatformintegration.h>
#include <QPluginLoader>
#include <QtGui/private/qguiapplication_p.h>

#include <algorithm>
#include <optional>
#include <utility>

QT_BEGIN_NAMESPACE
// Internal to Qt GUI, exported for Qt WebEngine, which sets the same context this way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

// Qt WebEngine renders through an OpenGL context shared with Qt's own. Qt makes that context at
// start-up when asked (Qt::AA_ShareOpenGLContexts), which costs every start time and tens of
// megabytes; made here, only a user who opens a page in the program pays for it.
// Relies on Qt internals; checked with Qt 6.4.2 (Debian 12).
// One for the process, whatever number of loaders: the engine's GPU thread keeps it as the share
// context of every context it makes, so it is made at most once and, once made, kept until the
// program ends. Made again (create() destroys the native context first), it leaves the engine
// unable to make contexts, or crashing in the driver.
QOpenGLContext *sharedContext = nullptr;
std::optional<bool> sharedContextMade; // whether create() succeeded, once it was tried

// Sets the shared context up before the engine is loaded, which warns when it finds none: `made`,
// a context made ahead, or one to make with makeSharedContext(), which loads the OpenGL driver.
void announceSharedContext(std::unique_ptr<QOpenGLContext> made = nullptr)
{
    if (QOpenGLContext::globalShareContext())
        return;
    if (made) {
        sharedContext = made.release();
        sharedContextMade = true;
    } else {
        sharedContext = new QOpenGLContext;
        sharedContext->setFormat(QSurfaceFormat::defaultFormat());
    }
    qt_gl_set_global_share_context(sharedContext);
    // Qt warns that this attribute belongs before the application object, but what it stands for
    // is the context just set, which no window has used yet. Keep that one warning quiet.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &where, const QString &message) {
        if (!message.contains(QLatin1String("AA_ShareOpenGLContexts")))
            previous(type, where, message);
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete std::exchange(sharedContext, nullptr);
    });
}

// Takes back a context announced for an engine that cannot start. One that was made stays: an
// engine started by an earlier loader may draw through it, and the driver stays loaded anyway.
void withdrawSharedContext()
{
    if (!sharedContext || sharedContext->isValid())
        return;
    qt_gl_set_global_share_context(nullptr);
    delete std::exchange(sharedContext, nullptr);
}

// Whether Qt Quick, which draws the engine's view, draws it through OpenGL here, decided as Qt
// Quick decides: the backend --device= names among the program's arguments, else QMLSCENE_DEVICE,
// else QT_QUICK_BACKEND; without one, its software renderer where the platform composes no window
// through the GPU (offscreen, vnc and the like).
bool viewDrawsThroughOpenGL()
{
    QString backend;
    const QStringList arguments = QCoreApplication::arguments();
    const auto device = std::find_if(arguments.begin(), arguments.end(), [](const QString &argument) {
        return argument.startsWith(QLatin1String("--device="));
    });
    if (device != arguments.end())
        backend = device->mid(9);
    if (backend.isEmpty())
        backend = qEnvironmentVariable("QMLSCENE_DEVICE");
    if (backend.isEmpty())
        backend = qEnvironmentVariable("QT_QUICK_BACKEND");
    if (backend.isEmpty())
        return QGuiApplicationPrivate::platformIntegration()->hasCapability(QPlatformIntegration::RhiBasedRendering);
    return backend == QLatin1String("rhi");
}

// Makes the context announced, unless it was made ahead. Asked for before the helper has answered
// (the program waits for its answer first), a helper may still fail afterwards; the driver stays
// loaded anyway (ViewerPreload::keepingTheDriver()). Where the view is
// drawn through OpenGL and there is no context, the engine's first frame would crash the program.
bool makeSharedContext()
{
    if (!sharedContext)
        return true;
    if (!sharedContextMade)
        sharedContextMade = ViewerPreload::keepingTheDriver([] { return sharedContext->create(); });
    return *sharedContextMade || !viewDrawsThroughOpenGL();
}

// A file of the module's folder, which lies relative to the program, the same in the build folder
// and installed.
QString besideModule(const char *name)
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(QUORL_VIEWER_DIR "/") + QLatin1String(name));
}

} // namespace

ViewerLoader::ViewerLoader(ViewerModule *module)
    : m_module(module)
{
    m_ready.setInterval(20);
    QObject::connect(&m_ready, &QTimer::timeout, [this] {
        if (waits()) {
            stopAhead();
            return;
        }
        m_ready.stop();
        std::exchange(m_then, nullptr)();
    });
}

ViewerLoader::~ViewerLoader() = default;

void ViewerLoader::begin()
{
    if (!m_module && !m_check)
        m_check = std::make_unique<WebEngineStartCheck>();
}

ViewerLoader::Next ViewerLoader::stepAhead()
{
    // A choice that waits for the checks has the rest done by module().
    if (m_module || m_concluded || m_then)
        return Next::Nothing;
    begin();
    // Nothing is loaded before every check has answered and found nothing in the way.
    if (!m_check->allAnswered())
        return Next::Poll;
    // Nor for a module that is not there: the first choice says so.
    if (m_check->found() != WebEngineStartCheck::Cause::None || pluginLoader().fileName().isEmpty())
        return Next::Nothing;
    if (!m_ahead) {
        // The process has one context, made or tried once, by whichever loader came first.
        m_ahead = std::make_unique<ViewerPreload>(pluginLoader().fileName(), besideModule("quorl-opengl-check"),
                                                  !sharedContextMade.has_value(),
                                                  viewDrawsThroughOpenGL() && !sharedContextMade.value_or(false));
        return Next::Poll;
    }
    return m_ahead->done() ? Next::Nothing : Next::Poll;
}

void ViewerLoader::stopAhead()
{
    if (m_ahead)
        m_ahead->stop();
}

bool ViewerLoader::waits()
{
    if (m_module || m_concluded)
        return false;
    begin();
    return !m_check->allAnswered() || (m_ahead && !m_ahead->done());
}

void ViewerLoader::whenReady(std::function<void()> then)
{
    m_then = std::move(then);
    if (!m_then) {
        m_ready.stop();
        return;
    }
    stopAhead();
    m_ready.start();
}

ViewerModule *ViewerLoader::module()
{
    if (m_module || m_concluded)
        return m_module;
    m_concluded = true;
    begin();
    // What was done ahead stands; what is left is done here.
    if (m_ahead) {
        m_ahead->stop();
        if (std::unique_ptr<QOpenGLContext> made = m_ahead->finish())
            announceSharedContext(std::move(made));
    }
    // The context is made once the checks that have answered by now find nothing in the way, for a
    // module that is there; the helper, which takes tens of milliseconds to answer, goes on
    // meanwhile where nothing waited for it. Where it cannot be made, the engine cannot start, and
    // its module is not loaded.
    if (m_check->answered() == WebEngineStartCheck::Cause::None && !pluginLoader().fileName().isEmpty())
        makeContext();
    if (m_check->result() != WebEngineStartCheck::Cause::None) {
        withdrawSharedContext();
        m_unavailable = m_check->explanation();
    } else {
        m_module = qobject_cast<ViewerModule *>(pluginLoader().instance());
        if (!m_module)
            m_unavailable = QStringLiteral("cannot load the viewer module: %1").arg(pluginLoader().errorString());
    }
    if (!m_module)
        qCWarning(lcViewer, "pages open in the web browser: %s", qPrintable(m_unavailable));
    return m_module;
}

QPluginLoader &ViewerLoader::pluginLoader()
{
    if (!m_loader)
        m_loader = std::make_unique<QPluginLoader>(besideModule("quorlviewer"));
    return *m_loader;
}

void ViewerLoader::makeContext()
{
    announceSharedContext();
    m_check->foundOpenGL(makeSharedContext());
    if (m_check->found() != WebEngineStartCheck::Cause::None)
        withdrawSharedContext();
}
