#pragma once

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QPluginLoader;
class ViewerModule;
class ViewerPreload;
class WebEngineStartCheck;

// Loads the viewer module, with the web engine it brings, when a page is first shown in the
// program, so that a run that never needs the viewer never pays for the engine. While the user
// types, what can be done ahead without the engine, and off this thread, is.
class ViewerLoader final
{
    Q_DISABLE_COPY_MOVE(ViewerLoader)

public:
    // `module` stands in for the module on disk (tests).
    explicit ViewerLoader(ViewerModule *module = nullptr);
    ~ViewerLoader();

    // Starts the checks that run in other processes, the engine's helper and the sandbox probe
    // (WebEngineStartCheck), so that they have answered by the time the module is wanted. Cheap;
    // only the first call does anything.
    void begin();

    enum class Next {
        Poll,    // not done yet: call again a little later
        Nothing, // done, or the viewer cannot be had
    };
    // Readies the module ahead of its first use without holding up this thread: once every check
    // has answered and found nothing in the way, has a thread of its own make the OpenGL context and
    // load what the module needs but the web engine itself (ViewerPreload). Nothing is said, nor
    // loaded, when a check fails: module() says why.
    Next stepAhead();
    // Starts nothing more ahead; what is left waits for module().
    void stopAhead();

    // Whether module() would wait: for a check that has not answered, or for the step under way
    // ahead.
    bool waits();
    // Calls `then` on this thread once module() waits for nothing, without holding the thread
    // meanwhile; a later call replaces a `then` still waiting, and an empty one drops it. Nothing
    // more is readied ahead.
    void whenReady(std::function<void()> then);
    bool waiting() const { return bool(m_then); }

    // The module, loaded at the first call with what stepAhead() left to do; null when the viewer
    // cannot be had in this run, also when the web engine cannot start in this process
    // (WebEngineStartCheck). The reason is written to standard error once. Called while waits(), it
    // waits.
    ViewerModule *module();
    // Whether the module is ready, so that module() has nothing left to do.
    bool loaded() const { return m_module != nullptr; }
    // Once module() has found the viewer cannot be had: why, and what the user can do.
    QString unavailable() const { return m_unavailable; }

private:
    QPluginLoader &pluginLoader();
    void makeContext();

    ViewerModule *m_module;
    std::unique_ptr<WebEngineStartCheck> m_check;
    std::unique_ptr<QPluginLoader> m_loader;
    std::unique_ptr<ViewerPreload> m_ahead;
    bool m_concluded = false;     // module() has answered
    std::function<void()> m_then; // waits for module() to wait for nothing
    QTimer m_ready;
    QString m_unavailable;
};
