#include "ViewerLoader.h"

#include "ViewerLog.h"
#include "ViewerModule.h"
#include "WebEngineStartCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QPluginLoader>

QT_BEGIN_NAMESPACE
// Internal to Qt GUI, exported for Qt WebEngine, which sets the same context this way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

// Qt WebEngine renders through an OpenGL context shared with Qt's own. Qt makes that context at
// start-up when asked (Qt::AA_ShareOpenGLContexts), which costs every start time and tens of
// megabytes; made here, only a user who opens a page in the program pays for it.
// Relies on Qt internals; checked with Qt 6.4.2 (Debian 12).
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

QString modulePath()
{
    // Where the module lies relative to the program, the same in the build folder and installed.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QUORL_VIEWER_DIR "/quorlviewer"));
}

} // namespace

ViewerLoader::ViewerLoader(ViewerModule *module)
    : m_module(module)
{ }

ViewerLoader::~ViewerLoader() = default;

ViewerModule *ViewerLoader::module()
{
    if (m_module || m_tried)
        return m_module;
    m_tried = true;
    WebEngineStartCheck check;
    if (check.earlyCause() == WebEngineStartCheck::Cause::None) {
        // Loading the module maps the engine without starting it, so it goes on while the checks run.
        shareOpenGLContexts();
        m_loader = std::make_unique<QPluginLoader>(modulePath());
        m_loader->load();
    }
    if (check.result() != WebEngineStartCheck::Cause::None) {
        qCWarning(lcViewer, "%s", qPrintable(check.explanation()));
        return nullptr;
    }
    m_module = qobject_cast<ViewerModule *>(m_loader->instance());
    if (!m_module)
        qCWarning(lcViewer, "pages open in the web browser: cannot load the viewer module: %s",
                  qPrintable(m_loader->errorString()));
    return m_module;
}
