#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

class ViewerLoader;

// Readies the viewer while the user types, so that the first page chosen has less to wait for,
// without holding up a letter: the checks that run in other processes start at the first letter,
// and once the typing pauses, the loader's thread does the rest of what can be done ahead
// (ViewerLoader::stepAhead()). This thread only starts it and asks how it goes, a fraction of a
// millisecond at a time. Nothing of the web engine itself is loaded or started before the first choice.
class ViewerWarmUp final
{
    Q_DISABLE_COPY_MOVE(ViewerWarmUp)

public:
    static constexpr std::chrono::milliseconds pause{300};
    // How often work that has not ended yet is asked again.
    static constexpr std::chrono::milliseconds poll{10};

    // `wanted`: whether pages are shown in the viewer, read at each letter and each time it asks.
    ViewerWarmUp(ViewerLoader &loader, std::function<bool()> wanted);

    // The search text was edited.
    void typed();
    // The user quits, closed the palette or chose the browser: nothing more is started ahead.
    void stop();
    // Whether it waits for a pause, or for work under way.
    bool busy() const { return m_pause.isActive() || m_next.isActive(); }

private:
    void step();

    ViewerLoader &m_loader;
    std::function<bool()> m_wanted;
    QTimer m_pause;
    QTimer m_next;
};
