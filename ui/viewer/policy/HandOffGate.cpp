#include "HandOffGate.h"

namespace {

// A download's address and the address asked for differ at most in their fragment.
QUrl withoutFragment(const QUrl &address)
{
    return address.adjusted(QUrl::RemoveFragment);
}

} // namespace

void HandOffGate::choose()
{
    // The user moved on: what the page shown until now asks for is not what they asked for.
    m_pressOpen = false;
    m_asked.clear();
    m_choiceOpen = false;
}

void HandOffGate::choiceStopped(const QUrl &address, Clock::time_point now)
{
    m_choiceOpen = true;
    m_stoppedAt = now;
    m_stopped = withoutFragment(address);
}

void HandOffGate::choiceAnswered()
{
    // Whatever the page shown for the choice asks for later, by itself, the user did not ask for.
    m_choiceOpen = false;
}

void HandOffGate::press(Clock::time_point now)
{
    // What the document asked for before the press, it asked for by itself.
    m_asked.clear();
    m_pressOpen = true;
    m_pressed = now;
}

void HandOffGate::keyPressed(int key, bool autoRepeat, Clock::time_point now)
{
    const auto released = m_released.constFind(key);
    if (autoRepeat || (released != m_released.cend() && now - *released < repeatGap))
        return;
    press(now);
}

void HandOffGate::keyReleased(int key, Clock::time_point now)
{
    m_released.insert(key, now);
}

void HandOffGate::shown()
{
    m_pressOpen = false;
    m_asked.clear();
}

void HandOffGate::requested(const QUrl &address, Clock::time_point now)
{
    if (pressed(now))
        m_asked.insert(withoutFragment(address));
}

bool HandOffGate::pressed(Clock::time_point now) const
{
    return m_pressOpen && now - m_pressed <= window;
}

bool HandOffGate::take(const QUrl &address, Clock::time_point now)
{
    const QUrl asked = withoutFragment(address);
    if (m_choiceOpen && now - m_stoppedAt <= window && asked == m_stopped) {
        m_choiceOpen = false;
        return true;
    }
    // A download the document asked for before the press leaves the press for the one it asks for
    // after it.
    if (!pressed(now) || !m_asked.contains(asked))
        return false;
    m_pressOpen = false;
    m_asked.clear();
    return true;
}
