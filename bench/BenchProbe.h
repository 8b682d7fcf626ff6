#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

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

// Ends the event loop once the named window has painted, and reports the peak memory.
class QuitWhenShown final : public QObject
{
public:
    explicit QuitWhenShown(const QString &windowName)
        : m_windowName(windowName)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_shown && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window()->objectName() == m_windowName) {
            m_shown = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("peak_kib %ld\n", statusKiB("VmHWM"));
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QString m_windowName;
    bool m_shown = false;
};

} // namespace BenchProbe
