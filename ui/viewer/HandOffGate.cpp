#include "HandOffGate.h"

void HandOffGate::choose(const QUrl &address, Clock::time_point now)
{
    // The user moved on: what the page shown until now asks for is not what they asked for.
    m_pressOpen = false;
    m_choiceOpen = true;
    m_chosenAt = now;
    m_chosen = address;
}

void HandOffGate::press(Clock::time_point now)
{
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
}

void HandOffGate::choiceAnswered()
{
    // Whatever the page shown for the choice asks for later, by itself, the user did not ask for.
    m_choiceOpen = false;
}

bool HandOffGate::take(const QUrl &address, Clock::time_point now)
{
    // A chosen address and the download it becomes differ at most in their fragment.
    if (m_choiceOpen && now - m_chosenAt <= window && address.matches(m_chosen, QUrl::RemoveFragment)) {
        m_choiceOpen = false;
        return true;
    }
    const bool allowed = m_pressOpen && now - m_pressed <= window;
    m_pressOpen = false;
    return allowed;
}
