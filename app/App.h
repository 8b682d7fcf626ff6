#pragma once

#include "Windows.h"
#include "quorlLib.h"

#include <QApplication>

#include <memory>

// The application object: builds the link library once the event loop runs, then shows the
// main window. Nothing is read at start and nothing is saved at exit.
class App final : public QApplication
{
public:
    static constexpr const char *shortVersion = " 0.1 r3";
    static constexpr const char *stage = "Beta";
    static constexpr int nonReleaseVersion = 3;

    App(int &argc, char **argv);

    std::unique_ptr<quorlLib> pelk; // the one link library, set once the build is done

private:
    void Event_Open();

    Windows m_windows{pelk};
};
