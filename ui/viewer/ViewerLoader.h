#pragma once

#include <QString>

#include <memory>

class QPluginLoader;
class ViewerModule;
class WebEngineStartCheck;

// Loads the viewer module, with the web engine it brings, when a page is first shown in the
// program, or ahead of that while the user types, so that a run that never needs the viewer never
// pays for the engine.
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
        Step,    // another part: call again at the next turn of the event loop
        Poll,    // a check has not answered yet: call again a little later
        Nothing, // the module is ready, or cannot be had
    };
    // Does the next part of loading the module ahead of its first use, without waiting for a check:
    // once every check has answered and found nothing in the way, loads the module, then makes the
    // OpenGL context. Nothing is said, nor loaded, when a check fails: module() says why.
    Next stepAhead();

    // The module, loaded at the first call with what stepAhead() left to do; null when the viewer
    // cannot be had in this run, also when the web engine cannot start in this process
    // (WebEngineStartCheck). The reason is written to standard error once.
    ViewerModule *module();
    // Whether the module is ready, so that module() has nothing left to do.
    bool loaded() const { return m_module != nullptr; }
    // Once module() has found the viewer cannot be had: why, and what the user can do.
    QString unavailable() const { return m_unavailable; }

private:
    void loadModule();
    void makeContext();

    ViewerModule *m_module;
    std::unique_ptr<WebEngineStartCheck> m_check;
    std::unique_ptr<QPluginLoader> m_loader;
    ViewerModule *m_plugin = nullptr; // loaded, perhaps not yet usable
    bool m_contextTried = false;
    bool m_concluded = false; // module() has answered
    QString m_unavailable;
};
