/*
 * Drives the loader from the search box. typed() starts the loader's checks and restarts the pause
 * timer. step() runs off either timer and asks the loader for one part at a time until the module
 * is loaded, then calls `prepare` once.
 */
#include "ViewerWarmUp.h"

#include "ViewerLoader.h"

ViewerWarmUp::ViewerWarmUp(ViewerLoader &loader, std::function<bool()> wanted,
                           std::function<void(ViewerModule &)> prepare)
    : m_loader(loader)
    , m_wanted(std::move(wanted))
    , m_prepare(std::move(prepare))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause);
    m_next.setSingleShot(true);
    QObject::connect(&m_pause, &QTimer::timeout, [this] { step(); });
    QObject::connect(&m_next, &QTimer::timeout, [this] { step(); });
}

void ViewerWarmUp::typed()
{
    if (m_prepared || !m_wanted())
        return;
    m_loader.begin();
    // Dropping the pending part means a letter typed midway holds the rest back until the typing
    // pauses again.
    m_next.stop();
    m_pause.start();
}

void ViewerWarmUp::step()
{
    if (m_prepared || !m_wanted())
        return;
    if (m_loader.loaded()) {
        m_prepared = true;
        // module() returns at once here, because loaded() means m_module is already set.
        m_prepare(*m_loader.module());
        return;
    }
    switch (m_loader.stepAhead()) {
    case ViewerLoader::Next::Poll:
        m_next.start(poll);
        break;
    case ViewerLoader::Next::Step:
        m_next.start(0);
        break;
    case ViewerLoader::Next::Nothing:
        // Ready now, the engine's start comes next; else the viewer cannot be had, as the first
        // choice will say.
        if (m_loader.loaded())
            m_next.start(0);
        break;
    }
}
