#pragma once

#include "FakeViewer.h"
#include "quorlLib.h"
#include "WindowRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>

// The program as its start-up wires it: the library built through the windows, then held in pelk.
struct Session {
    // The viewer module from disk, or a stand-in that counts what it is asked.
    enum class Viewer { Real, Fake };

    explicit Session(Viewer viewer = Viewer::Real)
        : fakeViewers(viewer == Viewer::Fake ? std::make_unique<FakeViewerModule>() : nullptr)
        , windows(pelk, fakeViewers.get())
    {
        auto library = std::make_unique<quorlLib>(windows);
        pelk = std::move(library);
    }

    std::unique_ptr<FakeViewerModule> fakeViewers;
    std::unique_ptr<quorlLib> pelk;
    WindowRegistry windows;
};

// Stands in for the desktop's web browser for as long as it lives: an xdg-open first on PATH that
// records each address it is handed, then exits with `exitStatus`, after `running` (as xdg-open does
// where it runs the browser in its foreground, until the browser ends); a negative status ends it by
// a signal instead. A launcher that cannot start names an interpreter that does not exist; an absent
// one leaves PATH with no xdg-open at all.
class BrowserCatcher final
{
public:
    enum class Launcher { Runs, CannotStart, Absent };

    explicit BrowserCatcher(int exitStatus = 0, Launcher launcher = Launcher::Runs,
                            std::chrono::seconds running = std::chrono::seconds(0))
        : m_path(qgetenv("PATH"))
    {
        if (launcher != Launcher::Absent) {
            QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            script.write((launcher == Launcher::Runs ? "#!/bin/sh\n" : "#!/nonexistent/sh\n")
                         + QByteArray("printf '%s\\n' \"$1\" >> '") + record().toLocal8Bit() + "'\n");
            if (running.count() > 0)
                script.write("sleep " + QByteArray::number(qlonglong(running.count())) + "\n");
            script.write(exitStatus < 0 ? QByteArray("kill -KILL $$\n")
                                        : "exit " + QByteArray::number(exitStatus) + "\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        qputenv("PATH", m_dir.path().toLocal8Bit() + (launcher == Launcher::Absent ? "" : ":" + m_path));
    }
    ~BrowserCatcher() { qputenv("PATH", m_path); }

    // The addresses handed over so far.
    QStringList opened() const
    {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString record() const { return m_dir.filePath(QStringLiteral("opened")); }

    QTemporaryDir m_dir;
    QByteArray m_path;
};
