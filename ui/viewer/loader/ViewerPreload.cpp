#include "ViewerPreload.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <qpa/qplatformintegration.h>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtGui/private/qguiapplication_p.h>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The shared objects loaded in this process.
QSet<QByteArray> loadedObjects()
{
    QSet<QByteArray> names;
    dl_iterate_phdr(
        [](dl_phdr_info *object, size_t, void *found) {
            static_cast<QSet<QByteArray> *>(found)->insert(QByteArray(object->dlpi_name));
            return 0;
        },
        &names);
    return names;
}

// The dynamic loader this program runs under, as its own executable names it.
QString dynamicLoader()
{
    QString found;
    dl_iterate_phdr(
        [](dl_phdr_info *object, size_t, void *out) {
            // The program itself comes first.
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                if (object->dlpi_phdr[i].p_type == PT_INTERP)
                    *static_cast<QString *>(out) = QFile::decodeName(
                        reinterpret_cast<const char *>(object->dlpi_addr + object->dlpi_phdr[i].p_vaddr));
            }
            return 1;
        },
        &found);
    return found;
}

// The web engine's own libraries: mapped, they cannot be unmapped again (they define unique
// symbols), and they are the engine.
bool ofTheEngine(const QString &library)
{
    return QFileInfo(library).fileName().startsWith(QLatin1String("libQt6WebEngine"));
}

// Waits for `process`, started, to exit with status 0, at most 10 s; one still running then, or once
// `stop` is set, is killed.
bool endsWell(QProcess &process, const std::atomic<bool> *stop)
{
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(50)) {
        if ((stop && *stop) || deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            return false;
        }
    }
    return process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

} // namespace

ViewerPreload::ViewerPreload(QString module, QString openGLCheck, bool makeContext, bool needsContext)
    : m_module(std::move(module))
    , m_openGLCheck(std::move(openGLCheck))
    , m_platform(QGuiApplication::platformName())
    , m_makeContext(makeContext)
    , m_needsContext(needsContext)
    , m_owner(QThread::currentThread())
{
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("viewer preload"));
    // Below every normal thread (SCHED_IDLE on Linux, inherited by the processes it starts): on a busy
    // machine the letters come first. LowPriority changes nothing for a normal Linux thread.
    m_thread->start(QThread::IdlePriority);
}

ViewerPreload::~ViewerPreload()
{
    stop();
    m_thread->wait();
}

void ViewerPreload::stop()
{
    m_stop = true;
    // Someone waits for the step under way now. Only a privileged process may raise a thread again
    // (RLIMIT_NICE); elsewhere it ends at the priority it has.
    if (const pid_t thread = m_threadId; thread > 0 && !m_done) {
        const sched_param normal{};
        sched_setscheduler(thread, SCHED_OTHER, &normal);
    }
}

std::unique_ptr<QOpenGLContext> ViewerPreload::finish()
{
    m_thread->wait();
    return std::move(m_context);
}

bool ViewerPreload::keepingTheDriver(const std::function<bool()> &make)
{
    const QSet<QByteArray> before = loadedObjects();
    const bool made = make();
    for (const QByteArray &name : loadedObjects()) {
        if (!name.isEmpty() && !before.contains(name))
            dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return made;
}

QStringList ViewerPreload::librariesOf(const QString &module, const std::atomic<bool> *stop)
{
    const QString loader = dynamicLoader();
    if (loader.isEmpty())
        return {};
    QProcess list;
    list.setStandardInputFile(QProcess::nullDevice());
    list.setStandardErrorFile(QProcess::nullDevice());
    list.start(loader, {QStringLiteral("--list"), module});
    // It fails for a module that is missing or misses a library of its own.
    if (!endsWell(list, stop))
        return {};
    // "\tlibname.so.6 => /path/libname.so.6 (0x...)"; the loader itself and the kernel's object
    // have no "=>", a library not found has no path.
    QStringList libraries;
    for (const QByteArray &line : list.readAllStandardOutput().split('\n')) {
        const qsizetype arrow = line.indexOf(" => /");
        const qsizetype address = line.lastIndexOf(" (0x");
        if (arrow >= 0 && address > arrow)
            libraries.append(QFile::decodeName(line.mid(arrow + 4, address - arrow - 4)));
    }
    return libraries;
}

void ViewerPreload::run()
{
    m_threadId = pid_t(syscall(SYS_gettid));
    // A module the dynamic loader cannot load (missing, or missing a library) readies nothing: the
    // first choice says why.
    const QStringList libraries = librariesOf(m_module, &m_stop);
    if (!libraries.isEmpty() && m_makeContext)
        makeContext();
    if (!libraries.isEmpty() && (m_context || !m_needsContext))
        loadLibraries(libraries);
    m_done = true;
}

bool ViewerPreload::contextCanBeMadeHere()
{
    QProcess check;
    check.setStandardInputFile(QProcess::nullDevice());
    check.setStandardOutputFile(QProcess::nullDevice());
    check.setStandardErrorFile(QProcess::nullDevice());
    check.start(m_openGLCheck, {QStringLiteral("-platform"), m_platform});
    return endsWell(check, &m_stop);
}

void ViewerPreload::makeContext()
{
    // Where the platform has no OpenGL (QT_XCB_GL_INTEGRATION=none, say) or its driver cannot be
    // loaded, trying says so on standard error, and where it makes contexts on its GUI thread only,
    // the context has to be made there: all are left to the first choice, which tries it anyway.
    if (m_stop || !contextCanBeMadeHere() || m_stop)
        return;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(QSurfaceFormat::defaultFormat());
    const bool made = keepingTheDriver([&context] {
        return QGuiApplicationPrivate::platformIntegration()->hasCapability(QPlatformIntegration::OpenGL)
               && QOpenGLContext::supportsThreadedOpenGL() && context->create();
    });
    if (!made)
        return;
    // With its group, which a context of another thread would leave to be deleted by this one.
    context->shareGroup()->moveToThread(m_owner);
    context->moveToThread(m_owner);
    m_context = std::move(context);
}

void ViewerPreload::loadLibraries(const QStringList &libraries)
{
    for (const QString &library : libraries + QStringList{m_module}) {
        if (m_stop)
            return;
        if (library == m_module || ofTheEngine(library)) {
            readAhead(library);
        } else {
            // Kept loaded for the module; loading it again at the first choice only counts it.
            dlopen(QFile::encodeName(library).constData(), RTLD_LAZY | RTLD_LOCAL);
        }
    }
}

void ViewerPreload::readAhead(const QString &file)
{
    const int fd = open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status{};
    if (fstat(fd, &status) == 0) {
        // In parts, so that a stop is heard between them.
        constexpr off_t part = 16 << 20;
        for (off_t offset = 0; offset < status.st_size && !m_stop; offset += part)
            readahead(fd, offset, size_t(part));
    }
    close(fd);
}
