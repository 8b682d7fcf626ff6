#pragma once

#include <chrono>

// How often a page may hand an address to the web browser: once for each press (a click or key
// press in the view, or the user's choice of a page), and only shortly after it, so that a page
// cannot launch the browser by itself or in a loop. A page that shows after the press used it up:
// what the user asked for was that page, and what it downloads by itself is not asked for.
class HandOffGate final
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds window{3000};

    void press(Clock::time_point now = Clock::now());
    void close() { m_open = false; }
    // True once for each press, within the window after it.
    bool take(Clock::time_point now = Clock::now());

private:
    bool m_open = false;
    Clock::time_point m_pressed;
};
