#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <sys/types.h>

class QOpenGLContext;
class QThread;

// Does on a thread of its own what loading the viewer module would otherwise do on the GUI thread,
// while the user types: makes the OpenGL context the web engine draws through, where a check in
// another process finds that the platform makes one off its GUI thread, then loads the libraries the
// module needs, but for the web engine's own, which it only reads into the page cache. Loading the
// module at the first choice then only maps and starts the engine itself, and a user who never
// chooses never has it mapped.
class ViewerPreload final
{
    Q_DISABLE_COPY_MOVE(ViewerPreload)

public:
    // `module`: the module's file. `openGLCheck`: the program that tells whether the context can be
    // made here (quorl-opengl-check). `makeContext`: whether to make the context (the process has
    // none yet). `needsContext`: whether the libraries wait for a context made here: without one,
    // the engine cannot start, or its context is left to the first choice.
    ViewerPreload(QString module, QString openGLCheck, bool makeContext, bool needsContext);
    // Stops, and waits for the step under way.
    ~ViewerPreload();

    // Nothing more is started; the step under way (a library, or the context) ends first, and a
    // program it waits for is ended.
    void stop();
    bool done() const { return m_done; }
    // Waits until it is done, and hands over the context it made, moved to the calling thread; null
    // when it made none. Call stop() first not to wait for what is left.
    std::unique_ptr<QOpenGLContext> finish();

    // Calls `make`, which makes an OpenGL context. What that loads, the OpenGL driver, stays loaded
    // for the life of the process: unloaded when Qt closes its X connection at exit, the driver
    // would leave blocks behind that a leak checker can place in no module.
    static bool keepingTheDriver(const std::function<bool()> &make);

    // The libraries `module` needs, as the dynamic loader finds them for this process, in the order
    // it loads them; empty when that cannot be told, when the loader cannot load the module, or once
    // `stop` is set.
    static QStringList librariesOf(const QString &module, const std::atomic<bool> *stop = nullptr);

private:
    void run();
    bool contextCanBeMadeHere();
    void makeContext();
    void loadLibraries(const QStringList &libraries);
    void readAhead(const QString &file);

    const QString m_module;
    const QString m_openGLCheck;
    const QString m_platform; // the program's, for the check
    const bool m_makeContext;
    const bool m_needsContext;
    QThread *const m_owner; // the thread the context goes to
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<pid_t> m_threadId{0};          // the kernel's id of the thread, once it runs
    std::unique_ptr<QOpenGLContext> m_context; // made on the thread, then moved to the caller's
    std::unique_ptr<QThread> m_thread;
};
