#pragma once

#include <QSize>
#include <QString>

class QWidget;

// What every window of the program takes from its stored settings, and how it keeps its frame (the
// title bar and borders the window manager adds) on the screen.
struct WindowFrame {
    QSize size; // of the content area
    QSize minimum{64, 64};
    QSize maximum{32000, 32000};
    bool floating = false; // stays in front of other windows

    // Applies the settings. When first shown, the window is centred on the primary screen with its
    // whole frame inside the screen's available area, at its size of that moment where that fits
    // and as large as the area allows where it does not.
    void apply(QWidget &window) const;

    // Resizes a shown window. Where the frame would leave the available area, the window moves left
    // or up only as far as it must, and a window larger than the area is made to fit it.
    static void resizeOnScreen(QWidget &window, QSize size);
};
