#include "WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QtMath>
#include <QWidget>
#include <QWindow>

namespace {

// The frame the window manager has put round the window; null until it has framed it, and where
// there is no window manager.
QMargins ownFrame(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// A frame to plan with before the window manager has made one: that of another window of the
// program, framed by the same window manager, else a title bar and borders as the style draws them.
QMargins expectedFrame(const QWidget &window)
{
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    for (const QWindow *other : windows) {
        if (other != window.windowHandle() && other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    const QStyle *style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    return {border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), border, border};
}

// The screen's available area, in which whole frames must lie. At a fractional scale factor Qt rounds
// the area, the frame and the window to whole logical pixels, so a pixel of it is left on each side.
QRect usableArea(const QScreen &screen)
{
    const QRect area = screen.availableGeometry();
    const qreal ratio = screen.devicePixelRatio();
    return ratio == qFloor(ratio) ? area : area.adjusted(1, 1, -1, -1);
}

// Where a frame of `length` starts on one axis when moved into the area as little as possible; a
// frame longer than the area keeps its start (title bar, left edge) in it.
int keptWithin(int start, int length, int areaStart, int areaLength)
{
    return qMax(areaStart, qMin(start, areaStart + areaLength - length));
}

// A frame the window manager has made; null where there is none (yet), and negative on a side while
// the window still sits in a frame window smaller than itself.
bool madeFrame(QMargins frame)
{
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
}

// Centres a window when it is first shown, planning with an expected frame; once the window manager
// has framed and mapped the window, places it again with the frame it really has.
class FirstPlacement final : public QObject
{
public:
    explicit FirstPlacement(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window) {
            if (event->type() == QEvent::Show && m_size.isEmpty()) {
                m_size = m_window.size();
                m_window.windowHandle()->installEventFilter(this);
                const QMargins frame = ownFrame(m_window);
                m_placedSize = place(madeFrame(frame) ? frame : expectedFrame(m_window)).size();
            }
            return false;
        }
        if (event->type() != QEvent::Expose && event->type() != QEvent::Move && event->type() != QEvent::Resize)
            return false;
        // The window manager maps a window once its frame is done; what Qt knows of the frame
        // before that may be a frame still being built.
        const QMargins frame = ownFrame(m_window);
        // Rounding to the screen's pixels and back, at a fractional scale, may take a pixel off.
        const QSize change = m_window.size() - m_placedSize;
        const bool resizedSince = qAbs(change.width()) > 1 || qAbs(change.height()) > 1;
        if (resizedSince || (m_window.windowHandle()->isExposed() && madeFrame(frame))) {
            // A window resized meanwhile has been placed by someone else.
            if (!resizedSince)
                place(frame);
            // From here on the window is the user's to move.
            m_window.windowHandle()->removeEventFilter(this);
            m_window.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QRect place(QMargins frame)
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return m_window.geometry();
        const QRect area = usableArea(*screen);
        const QSize size = m_size.boundedTo(area.size().shrunkBy(frame)).expandedTo(m_window.minimumSize());
        QRect outer(QPoint(), size.grownBy(frame));
        outer.moveCenter(area.center());
        const QRect inner(QPoint(keptWithin(outer.left(), outer.width(), area.left(), area.width()) + frame.left(),
                                 keptWithin(outer.top(), outer.height(), area.top(), area.height()) + frame.top()),
                          size);
        // The window itself, not its frame: a frame's position is not kept until the frame exists.
        if (inner != m_window.geometry())
            m_window.setGeometry(inner);
        return inner;
    }

    QWidget &m_window;
    QSize m_size; // as stored, taken when the window is first shown
    QSize m_placedSize;
};

} // namespace

void WindowFrame::apply(QWidget &window) const
{
    window.setAttribute(Qt::WA_DeleteOnClose);
    if (floating)
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
    window.setMinimumSize(minimum);
    window.setMaximumSize(maximum);
    window.resize(size);
    new FirstPlacement(window);
}

void WindowFrame::resizeOnScreen(QWidget &window, QSize size)
{
    size = size.boundedTo(window.maximumSize()).expandedTo(window.minimumSize());
    const QMargins frame = ownFrame(window);
    const QRect area = usableArea(*window.screen());
    const QSize room = area.size().shrunkBy(frame).expandedTo(window.minimumSize());
    // Only a side that grows moves the window, and only back towards the area's left or top.
    QPoint corner = window.frameGeometry().topLeft();
    if (size.width() > window.width()) {
        size.setWidth(qMin(size.width(), room.width()));
        const int outer = size.width() + frame.left() + frame.right();
        corner.setX(qMin(corner.x(), qMax(area.left(), area.left() + area.width() - outer)));
    }
    if (size.height() > window.height()) {
        size.setHeight(qMin(size.height(), room.height()));
        const int outer = size.height() + frame.top() + frame.bottom();
        corner.setY(qMin(corner.y(), qMax(area.top(), area.top() + area.height() - outer)));
    }
    window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size));
}
