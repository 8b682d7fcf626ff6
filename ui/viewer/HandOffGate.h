#pragma once

#include <QHash>
#include <QUrl>

#include <chrono>

// When a page may hand an address to the web browser. Only the user's own acts open it, each for
// one hand-off shortly after: choosing a page (a name, Escape) lets that very address through while
// its load is under way, if it turns out to be a download; a click or key press in the view lets
// through one download of the page shown at the time. A new page shown spends the press made on the
// one before, so that no page launches the browser by itself, in a loop, or with a press that was
// not made on it.
class HandOffGate final
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds window{3000};
    // Under X a held key comes as releases and presses that Qt does not always mark as repeats.
    static constexpr std::chrono::milliseconds repeatGap{100};

    // The user chose `address` to be shown.
    void choose(const QUrl &address, Clock::time_point now = Clock::now());
    // A mouse button pressed in the view.
    void press(Clock::time_point now = Clock::now());
    // Keys pressed and released in the view; a held key counts as one press.
    void keyPressed(int key, bool autoRepeat, Clock::time_point now = Clock::now());
    void keyReleased(int key, Clock::time_point now = Clock::now());
    // The view shows another document.
    void shown();
    // The chosen load showed a document, whatever its address, or failed: no download comes of it.
    void choiceAnswered();

    // True once for each choice of `address` within the window after it, and once for each press
    // within the window after it.
    bool take(const QUrl &address, Clock::time_point now = Clock::now());

private:
    bool m_pressOpen = false;
    Clock::time_point m_pressed;
    bool m_choiceOpen = false;
    Clock::time_point m_chosenAt;
    QUrl m_chosen;
    QHash<int, Clock::time_point> m_released; // key -> when it was last released
};
