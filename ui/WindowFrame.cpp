#include "WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void WindowFrame::apply(QWidget &window) const
{
    window.setAttribute(Qt::WA_DeleteOnClose);
    if (floating)
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
    window.setMinimumSize(minimum);
    window.setMaximumSize(maximum);
    window.resize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}
