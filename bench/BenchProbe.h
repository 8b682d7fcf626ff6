#pragma once

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>

// What the benchmark programs measure of themselves.
namespace BenchProbe {

// A field of /proc/self/status in KiB, such as "VmHWM" (peak) or "VmRSS" (now).
inline long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Milliseconds since the bench script launched this process. The script takes the wall-clock time
// (nanoseconds since the epoch) just before starting it, so the process's own start is counted,
// and passes it in QUORL_BENCH_LAUNCH_NS. -1 without it.
inline double msSinceLaunch()
{
    using namespace std::chrono;
    const qint64 now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    bool ok = false;
    const qint64 launch = qgetenv("QUORL_BENCH_LAUNCH_NS").toLongLong(&ok);
    return ok ? (now - launch) / 1e6 : -1;
}

// The address of the local page that the program's first argument names; empty without one.
inline QUrl pageArgument(int argc, char **argv)
{
    return argc < 2 ? QUrl() : QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
}

// The open top-level widget of that object name, or null.
inline QWidget *window(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// Calls `then` with the named window once it is open, looking every millisecond: a first choice
// waits for the viewer's checks without holding the program. Ends the program with an error if it
// has not opened within a minute.
inline void whenOpen(const QString &name, std::function<void(QWidget *)> then, int triesLeft = 60000)
{
    if (QWidget *found = window(name)) {
        then(found);
    } else if (triesLeft == 0) {
        std::fprintf(stderr, "no %s window\n", qPrintable(name));
        QCoreApplication::exit(1);
    } else {
        QTimer::singleShot(1, [name, then = std::move(then), triesLeft] { whenOpen(name, then, triesLeft - 1); });
    }
}

// Calls `then` with the named window once that window has first painted. The call comes after the
// painting pass, which also hands the picture to the window system.
class WhenPainted final : public QObject
{
public:
    WhenPainted(const QString &windowName, std::function<void(QWidget *)> then)
        : m_windowName(windowName)
        , m_then(std::move(then))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window->objectName() == m_windowName) {
                qApp->removeEventFilter(this);
                QTimer::singleShot(0, this, [this, window] { m_then(window); });
            }
        }
        return false;
    }

private:
    QString m_windowName;
    std::function<void(QWidget *)> m_then;
};

// The start-up figures: time to the first paint and peak memory so far; then the program ends.
inline void reportFirstPaint(QWidget *)
{
    const double ms = msSinceLaunch();
    std::printf("first_paint_ms %.1f\npeak_kib %ld\n", ms, statusKiB("VmHWM"));
    QCoreApplication::quit();
}

} // namespace BenchProbe
