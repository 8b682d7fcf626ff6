#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

class QWebEnginePage;

// Watches each load for a page that holds it up. A load that has committed nothing after a while
// may only be waiting on a slow site; the page's process is stuck only when the document it shows
// no longer answers a script either. Then the page must be replaced: the next document of the same
// site would wait behind the stuck one for ever. A page that answers may still hold every connection
// to the site, so a load that has committed nothing for longer gets a fresh page all the same.
class StuckPageWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StuckPageWatch)

public:
    // How long a load may commit nothing before the page is asked, and how long it has to answer.
    static constexpr std::chrono::milliseconds startTime{1500};
    static constexpr std::chrono::milliseconds answerTime{500};
    // How long a load may commit nothing while the page answers.
    static constexpr std::chrono::milliseconds holdTime{5000};

    explicit StuckPageWatch(QObject *parent = nullptr);

    // Watches the load that `page` is starting, until it has shown a document or ended.
    void watch(QWebEnginePage *page);
    void stop();

signals:
    // The load has committed nothing, and the page before it does not answer (`answering` false),
    // or answers but has held the load up for `holdTime`.
    void stuck(bool answering);

private:
    void ask();
    void judge();

    QPointer<QWebEnginePage> m_page;
    std::shared_ptr<bool> m_answered; // set by the page's answer, which may come after the page is gone
    QTimer m_timer;
    QTimer m_holdTimer;
};
