#pragma once

#include <QSize>
#include <QString>

class QWidget;

// What every window of the program takes from its stored settings.
struct WindowFrame {
    QSize size; // of the content area
    QSize minimum{64, 64};
    QSize maximum{32000, 32000};
    bool floating = false; // stays in front of other windows

    // Applies the settings and centres the window on the primary screen.
    void apply(QWidget &window) const;
};
