/*
 * Drives ViewerLoader from two single-shot timers on the GUI thread: a letter typed while the
 * viewer is wanted begins the loader and restarts the pause, and when the pause runs out step()
 * works ahead, re-arming the poll timer for as long as the loader answers Poll.
 */
#include "ViewerWarmUp.h"

#include "ViewerLoader.h"

#include <QCoreApplication>

ViewerWarmUp::ViewerWarmUp(ViewerLoader &loader, std::function<bool()> wanted)
    : m_loader(loader)
    , m_wanted(std::move(wanted))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause);
    m_next.setSingleShot(true);
    m_next.setInterval(poll);
    QObject::connect(&m_pause, &QTimer::timeout, [this] { step(); });
    QObject::connect(&m_next, &QTimer::timeout, [this] { step(); });
    // Quit ends the work ahead at once: the program waits only for the step under way.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, &m_pause, [this] { stop(); });
}

void ViewerWarmUp::typed()
{
    if (!m_wanted())
        return;
    m_loader.begin();
    // A new letter halts polling until the typing pauses again.
    m_next.stop();
    m_pause.start();
}

void ViewerWarmUp::stop()
{
    m_pause.stop();
    m_next.stop();
    m_loader.stopAhead();
}

void ViewerWarmUp::step()
{
    if (!m_wanted()) {
        m_loader.stopAhead();
        return;
    }
    if (m_loader.stepAhead() == ViewerLoader::Next::Poll)
        m_next.start();
}
