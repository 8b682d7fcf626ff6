#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <QTimer>

#include <chrono>
#include <memory>
#include <sys/types.h>

class GroupSleep;
class QProcess;

// Finds out whether Qt WebEngine can start in this process before it does: an engine that cannot
// start ends the whole process (SIGTRAP, an abort or a crash), without a word to the user.
class WebEngineStartCheck final
{
    Q_DISABLE_COPY_MOVE(WebEngineStartCheck)

public:
    // The engine's helper executable, run without arguments: the real one then only prints its
    // version, after loading the same libraries it needs to serve the engine.
    enum class Helper { Runs, Missing, Fails };
    // The engine's sandbox starts its helpers in new user, pid and network namespaces, made in one
    // clone(2), maps its ids there and chroots.
    enum class Namespaces {
        Usable,
        Absent, // no user namespace can be made: the engine does without them
        // A user namespace can be made, but not together with the others: the engine aborts.
        PidNamespaceRefused,
        NetworkNamespaceRefused,
        Refused, // all can be made, but mapping ids or chroot in them fails: the engine aborts
    };
    enum class Cause {
        None,
        RootWithSandbox,
        HelperMissing,
        HelperFails,
        SharedMemoryRefused,
        SandboxRefused,
        NoOpenGL,
    };

    struct Findings {
        uint effectiveUser;
        bool sandboxDisabled;
        bool namespaceSandboxDisabled;
        Helper helper;
        Namespaces namespaces;
        bool sharedMemory; // in /dev/shm, as the engine makes it
        bool openGL;       // the context the engine draws through, or drawing without one
    };

    // What keeps the engine from starting, or Cause::None.
    static Cause cause(const Findings &findings);

    // Whether the user turned the engine's whole sandbox, or only its namespace part, off for this
    // process, read as Qt WebEngine 6.4 and Chromium read their flags: from
    // QTWEBENGINE_CHROMIUM_FLAGS when it is set, else from the program's own arguments after
    // --webEngineArgs.
    static bool sandboxDisabledByUser(const QStringList &programArguments);
    static bool namespaceSandboxDisabledByUser(const QStringList &programArguments);

    // Where the engine will look for its helper, in its own order; the first that exists is used.
    static QStringList helperCandidates();

    // Does in child processes what the engine's sandbox does first in each helper; a few
    // milliseconds.
    static Namespaces probeNamespaces();

    // Makes, grows and maps an unlinked file in `folder` as the engine makes its shared memory.
    // Empty when that works, else what failed.
    static QString sharedMemoryFailure(const QString &folder = QStringLiteral("/dev/shm"));

    // Starts the checks this process needs. The helper and the sandbox probe run in child
    // processes meanwhile, so that the caller can do its own work before result() waits for them.
    // A helper is taken as hung once its process group has slept `helperAsleep` without an answer:
    // time it runs, waits for the CPU or reads the disk, as a slow start on a busy machine or a cold
    // disk does, is not counted. One that never ends while it keeps busy is given `helperBound`.
    explicit WebEngineStartCheck(std::chrono::milliseconds helperAsleep = std::chrono::seconds(2),
                                 std::chrono::milliseconds helperBound = std::chrono::seconds(60));
    ~WebEngineStartCheck();

    // Known without waiting: what keeps the engine from starting before any check runs.
    Cause earlyCause() const { return m_early; }
    // What the checks have found so far, without asking them again.
    Cause found() const { return cause(m_findings); }
    // Whether every check has answered, asked without waiting; a helper found hung has answered as
    // failing.
    bool allAnswered();
    // What is known by now to keep the engine from starting: waits for the sandbox probe, which
    // answers within milliseconds, and takes the helper's answer only if it has given one.
    Cause answered();
    // Waits for all the checks.
    Cause result();
    // The caller makes the OpenGL context the engine draws through (it outlives the check) once
    // nothing is found in the way, and says here whether it could.
    void foundOpenGL(bool usable);
    // Why the engine cannot start here, and what the user can do, in one sentence; empty when it can.
    QString explanation() const;

private:
    // The probe above in two halves, so that it runs while the caller works; -1: none made.
    static pid_t startNamespaceProbe();
    static Namespaces namespaceProbeResult(pid_t probe);
    // Takes the probe's answer if it has ended, or waits for it.
    bool hearNamespaceProbe(bool wait);
    // Takes the helper's answer if it gives one within `waitMs`, or it is found hung.
    bool hearHelper(int waitMs);
    // Whether the helper has slept, or run, longer than it is given.
    bool helperHung();
    void endHelper();

    const std::chrono::milliseconds m_helperAsleep;
    const std::chrono::milliseconds m_helperBound;
    QDeadlineTimer m_helperDeadline;
    std::unique_ptr<GroupSleep> m_helperSleep;
    QTimer m_sleepWatch; // asks after the helper's sleep while it runs
    Findings m_findings;
    Cause m_early = Cause::None;
    std::unique_ptr<QProcess> m_helper;
    bool m_helperAnswered = false;
    pid_t m_helperGroup = -1;
    pid_t m_namespaceProbe = -1;
    QString m_helperPath;
    QString m_helperFailure;
    QString m_sharedMemoryFailure;
};
