#include "StuckPageWatch.h"

#include <QWebEnginePage>

StuckPageWatch::StuckPageWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_answered ? judge() : ask(); });
    m_holdTimer.setSingleShot(true);
    // Not early, as a coarse timer may be: a site that answers in a few seconds is left to load.
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        stop();
        emit stuck(true);
    });
}

void StuckPageWatch::watch(QWebEnginePage *page)
{
    stop();
    // A page without a process yet has nothing to be stuck in, and holds no connections.
    if (page->renderProcessPid() <= 0)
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
    if (!m_page)
        return stop();
    // The document shown until the new one commits runs in the same process as a page of its site.
    m_answered = std::make_shared<bool>(false);
    m_page->runJavaScript(QStringLiteral("0"), [answered = m_answered](const QVariant &result) {
        // A page that goes away answers with nothing.
        if (result.isValid())
            *answered = true;
    });
    m_timer.start(answerTime);
}

void StuckPageWatch::judge()
{
    const bool answered = *std::exchange(m_answered, nullptr);
    if (!m_page)
        return stop();
    if (answered) {
        // Alive, and waiting on the network: look again later, saying nothing.
        m_timer.start(startTime);
        return;
    }
    stop();
    emit stuck(false);
}
