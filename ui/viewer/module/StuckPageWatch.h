#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

class ViewerPage;

// Watches each chosen load for a page that holds it up. A load that has shown nothing after a while
// may only be waiting on a slow site; the page's process is stuck only when the document it shows
// no longer answers a script either. Then the page must be replaced: the next document of the same
// site would wait behind the stuck one for ever, and a load that has not yet asked its site may wait
// on the stuck document first. One that has asked a site other than the document's is left to it,
// since its document comes in a process of its own. A document that answers may still hold every
// connection to the load's site, if it is of that site: it is stopped, which frees what it asked
// for itself, and if the load has still shown nothing later, its workers may hold them.
class StuckPageWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StuckPageWatch)

public:
    // How long a load may show nothing before the page is asked, and how long it has to answer.
    static constexpr std::chrono::milliseconds startTime{1500};
    static constexpr std::chrono::milliseconds answerTime{500};
    // How long a load may show nothing while a page of its site answers.
    static constexpr std::chrono::milliseconds holdTime{5000};

    explicit StuckPageWatch(QObject *parent = nullptr);

    // Watches the chosen load that `page` is starting, until it has shown a document or ended.
    void watch(ViewerPage *page);
    void stop();

signals:
    // The load has shown nothing, and the page before it does not answer (`answering` false), or
    // answers, is of the load's site and has held it up for `holdTime`.
    void stuck(bool answering);

private:
    void ask();
    void judge();

    QPointer<ViewerPage> m_page;
    std::shared_ptr<bool> m_answered; // set by the page's answer, which may come after the page is gone
    QTimer m_timer;
    QTimer m_holdTimer;
};
