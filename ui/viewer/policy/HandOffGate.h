#pragma once

#include <QHash>
#include <QSet>
#include <QUrl>

#include <chrono>

// When a page may hand an address to the web browser. Only the user's own acts open it, each for
// one hand-off shortly after: the load of a chosen page (a name, Escape) that turns out to be a
// download lets that download through; a click or key press in the view lets through one download
// that the document shown asks for after it. A new document spends the press made on the one
// before, so that no page launches the browser by itself, in a loop, or with a press that was not
// made on it, and a download asked for before the press is not the press's.
class HandOffGate final
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds window{3000};
    // Under X a held key comes as releases and presses that Qt does not always mark as repeats.
    static constexpr std::chrono::milliseconds repeatGap{100};

    // The user chose a page to be shown.
    void choose();
    // The chosen page's own load ended without a document at `address`, as a download's does just
    // before the download is asked for.
    void choiceStopped(const QUrl &address, Clock::time_point now = Clock::now());
    // The chosen load showed a document, whatever its address, or failed: no download comes of it.
    void choiceAnswered();
    // A mouse button pressed in the view.
    void press(Clock::time_point now = Clock::now());
    // Keys pressed and released in the view; a held key counts as one press.
    void keyPressed(int key, bool autoRepeat, Clock::time_point now = Clock::now());
    void keyReleased(int key, Clock::time_point now = Clock::now());
    // The view shows another document.
    void shown();
    // The document shown asked for `address`, a page or a download.
    void requested(const QUrl &address, Clock::time_point now = Clock::now());

    // Whether a press on the document shown was made within the window.
    bool pressed(Clock::time_point now = Clock::now()) const;
    // True once for the download that a chosen load became, within the window after it stopped,
    // and once for each press, for an address the document asked for within the window after it.
    bool take(const QUrl &address, Clock::time_point now = Clock::now());

private:
    bool m_pressOpen = false;
    Clock::time_point m_pressed;
    QSet<QUrl> m_asked; // what the document asked for after the press
    bool m_choiceOpen = false;
    Clock::time_point m_stoppedAt;
    QUrl m_stopped;
    QHash<int, Clock::time_point> m_released; // key -> when it was last released
};
