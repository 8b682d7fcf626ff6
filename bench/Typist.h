#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Types into a search field as a person does: a letter every `gap`, then, after `pause`, the choice.
// Each key is posted at its moment from a thread of its own, as the window system delivers keys
// whatever the program is doing, and the choice is posted to the program's thread the same way.
// Tells how late each letter was taken up (from posting its key to the field's text changing) and
// when the choice was made.
class Typist final
{
    Q_DISABLE_COPY_MOVE(Typist)

public:
    using Clock = std::chrono::steady_clock;

    Typist(QLineEdit *field, QString text, std::chrono::milliseconds gap, std::chrono::milliseconds pause,
           std::function<void()> choose)
        : m_field(field)
        , m_text(std::move(text))
        , m_posted(size_t(m_text.size()))
        , m_changed(size_t(m_text.size()))
    {
        QObject::connect(field, &QLineEdit::textChanged, field, [this] {
            if (m_changes < m_changed.size())
                m_changed[m_changes++] = Clock::now();
        });
        m_thread.reset(QThread::create([this, gap, pause, choose = std::move(choose)] {
            auto next = Clock::now() + gap;
            for (qsizetype i = 0; i < m_text.size(); ++i, next += gap) {
                std::this_thread::sleep_until(next);
                const QChar c = m_text[i];
                const int key = c.toUpper().unicode();
                {
                    const std::lock_guard lock(m_mutex);
                    m_posted[size_t(i)] = Clock::now();
                }
                QCoreApplication::postEvent(m_field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
                QCoreApplication::postEvent(m_field,
                                            new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
            }
            std::this_thread::sleep_until(next - gap + pause);
            {
                const std::lock_guard lock(m_mutex);
                m_chosen = Clock::now();
            }
            QMetaObject::invokeMethod(m_field, choose, Qt::QueuedConnection);
        }));
    }

    ~Typist() { m_thread->wait(); }

    void start() { m_thread->start(); }

    // When the choice was posted.
    Clock::time_point chosen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_chosen;
    }

    // Prints how late each letter was taken up, "late_ms_N", and the latest, "late_max_ms". On the
    // program's thread, once the choice was made: every letter has been taken up by then.
    void report() const
    {
        const std::lock_guard lock(m_mutex);
        double latest = 0;
        for (size_t i = 0; i < m_posted.size(); ++i) {
            const double late = i < m_changes ? ms(m_changed[i] - m_posted[i]) : -1;
            latest = std::max(latest, late);
            std::printf("late_ms_%zu %.2f\n", i + 1, late);
        }
        std::printf("late_max_ms %.2f\n", latest);
    }

    static double ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

private:
    QLineEdit *m_field;
    const QString m_text;
    mutable std::mutex m_mutex;
    std::vector<Clock::time_point> m_posted;
    Clock::time_point m_chosen;
    std::vector<Clock::time_point> m_changed; // on the program's thread
    size_t m_changes = 0;
    std::unique_ptr<QThread> m_thread;
};
