#include "HandOffGate.h"

void HandOffGate::press(Clock::time_point now)
{
    m_open = true;
    m_pressed = now;
}

bool HandOffGate::take(Clock::time_point now)
{
    const bool allowed = m_open && now - m_pressed <= window;
    m_open = false;
    return allowed;
}
