#pragma once

#include "quorlLib.h"
#include "WindowRegistry.h"

#include <QApplication>

#include <memory>

// The application object: builds the link library once the event loop runs, then shows the
// main window. Nothing is read at start and nothing is saved at exit.
class App final : public QApplication
{
public:
    App(int &argc, char **argv);

    std::unique_ptr<quorlLib> pelk; // the one link library, set once the build is done

private:
    void Event_Open();

    WindowRegistry m_windows{pelk};
};
