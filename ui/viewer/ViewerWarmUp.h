#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

class ViewerLoader;
class ViewerModule;

// Readies the viewer while the user types, so that the first page chosen only has to load. The
// checks that run in other processes start at the first letter. The work that must be done on this
// thread waits until the typing pauses, and is done one part per turn of the event loop: a letter
// typed meanwhile is taken up before the next part, and holds the rest back until the next pause.
// A page chosen before all is done has the loader finish it.
class ViewerWarmUp final
{
    Q_DISABLE_COPY_MOVE(ViewerWarmUp)

public:
    static constexpr std::chrono::milliseconds pause{300};
    // How often a check that has not answered yet is asked again.
    static constexpr std::chrono::milliseconds poll{10};

    // `wanted`: whether pages are shown in the viewer, read at each letter and at each part;
    // `prepare`: starts the engine in the module, once it is loaded.
    ViewerWarmUp(ViewerLoader &loader, std::function<bool()> wanted, std::function<void(ViewerModule &)> prepare);

    // The search text was edited.
    void typed();
    // Whether it waits for a pause, or has parts left to do.
    bool busy() const { return m_pause.isActive() || m_next.isActive(); }

private:
    void step();

    ViewerLoader &m_loader;
    std::function<bool()> m_wanted;
    std::function<void(ViewerModule &)> m_prepare;
    QTimer m_pause;
    QTimer m_next;
    bool m_prepared = false;
};
