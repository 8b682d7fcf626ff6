#include "StuckPageWatch.h"

#include "ViewerPage.h"

StuckPageWatch::StuckPageWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_answered ? judge() : ask(); });
    m_holdTimer.setSingleShot(true);
    // Not early, as a coarse timer may be: a site that answers in a few seconds is left to load.
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        // Nothing but a page of the same site holds a site's connections.
        if (!m_page || !m_page->shownSharesConnections())
            return;
        stop();
        emit stuck(true);
    });
}

void StuckPageWatch::watch(ViewerPage *page)
{
    stop();
    // A page without a process yet has nothing to be stuck in, and holds no connections.
    if (!page->chosenLoadUnderWay() || page->renderProcessPid() <= 0)
        return;
    m_page = page;
    m_timer.start(startTime);
    m_holdTimer.start(holdTime);
}

void StuckPageWatch::stop()
{
    m_timer.stop();
    m_holdTimer.stop();
    m_page = nullptr;
    m_answered.reset();
}

void StuckPageWatch::ask()
{
    if (!m_page || !m_page->chosenLoadUnderWay())
        return stop();
    // The document shown until the new one commits runs in the same process as a page of its site.
    m_answered = std::make_shared<bool>(false);
    m_page->askShown([answered = m_answered] { *answered = true; });
    m_timer.start(answerTime);
}

void StuckPageWatch::judge()
{
    const bool answered = *std::exchange(m_answered, nullptr);
    if (!m_page)
        return stop();
    // Alive, and waiting on the network; or the chosen load waits on its own site only, which a
    // second request would only ask again. Looked at again later, saying nothing: a redirect may
    // yet lead it to the page's site.
    if (answered || m_page->chosenNeedsNothingOfShown()) {
        m_timer.start(startTime);
        return;
    }
    stop();
    emit stuck(false);
}
