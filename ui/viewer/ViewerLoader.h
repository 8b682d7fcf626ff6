#pragma once

#include <QtGlobal>

#include <memory>

class QPluginLoader;
class ViewerModule;

// Loads the viewer module, with the web engine it brings, when a page is first shown in the
// program, so that a run that never opens the viewer never pays for the engine.
class ViewerLoader final
{
    Q_DISABLE_COPY_MOVE(ViewerLoader)

public:
    // `module` stands in for the module on disk (tests).
    explicit ViewerLoader(ViewerModule *module = nullptr);
    ~ViewerLoader();

    // The module, loaded at the first call; null when the viewer cannot be had in this run, also
    // when the web engine cannot start in this process (WebEngineStartCheck). The reason is
    // written to standard error once.
    ViewerModule *module();
    bool loaded() const { return m_module != nullptr; }

private:
    ViewerModule *m_module;
    std::unique_ptr<QPluginLoader> m_loader;
    bool m_tried = false;
};
