#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QObject>

#include <cstdint>
#include <ctime>
#include <functional>

// How late a line edit takes up letters typed through the X server: for each key that changes its
// text, the time from the key's X time to the text changing. Under Xvfb an event's X time is
// CLOCK_MONOTONIC in milliseconds, modulo 2^32; events posted inside the program carry none.
class LetterLateness final : public QObject
{
public:
    // `taken` is told each letter's lateness in milliseconds.
    LetterLateness(QLineEdit *field, std::function<void(double)> taken)
        : m_taken(std::move(taken))
    {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (m_keyTime != 0)
                m_taken(sinceXTime(std::exchange(m_keyTime, 0)));
        });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_keyTime = static_cast<QKeyEvent *>(event)->timestamp();
        return false;
    }

    static double monotonicMs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    // Milliseconds from an event's X time to now.
    static double sinceXTime(quint64 xTime)
    {
        const double now = monotonicMs();
        const auto wholeMs = std::uint64_t(now);
        return double(std::int32_t(std::uint32_t(wholeMs) - std::uint32_t(xTime))) + (now - double(wholeMs));
    }

private:
    std::function<void(double)> m_taken;
    quint64 m_keyTime = 0;
};
