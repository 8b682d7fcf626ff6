#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <chrono>
#include <sys/types.h>

// How long the processes of a process group have all slept, as /proc tells: the time between two
// askings less what their threads ran or waited for a CPU, and none of it while one reads the disk.
// Tells a program that hangs from one slowed down by a busy machine or a cold disk. The group is
// found from its leader down, through the processes each started that are still in it.
class GroupSleep final
{
    Q_DISABLE_COPY_MOVE(GroupSleep)

public:
    explicit GroupSleep(pid_t group);

    // The sleep so far, brought up to date.
    std::chrono::milliseconds asleep();

private:
    struct Activity {
        qint64 busyNs = 0;    // run and waited for a CPU, by the threads there are now
        qint64 readBytes = 0; // read from storage
        bool inDisk = false;  // a thread waits for the disk now
        int processes = 0;
    };
    Activity activity() const;
    // Adds `pid`'s threads, and the processes they started, where it is in the group.
    void addProcess(long pid, Activity &found) const;

    const pid_t m_group;
    QElapsedTimer m_since; // the last asking
    Activity m_last;
    qint64 m_asleepNs = 0;
};
