/*
 * Runs, before Qt WebEngine starts, the checks that decide whether it can. The constructor reads
 * the root and sandbox settings, then starts the helper executable in a process group of its own,
 * forks the namespace probe and tries shared memory, so the child processes run while the caller
 * works. allAnswered(), answered() and result() gather their answers into m_findings, with the
 * helper judged hung by its group's sleep or a deadline. cause() ranks the findings to the first
 * obstacle, and explanation() turns it into a sentence with a remedy. The destructor kills the
 * helper's group and waits for the probe, so neither child outlives the check.
 */
#include "WebEngineStartCheck.h"

#include "EngineFlags.h"
#include "GroupSleep.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Namespaces = WebEngineStartCheck::Namespaces;

// What the probe's child processes may do: system calls only, being children of a threaded process.
bool writeWhole(const char *path, const char *text, int size)
{
    // True only when a single write takes all `size` bytes and close succeeds too; the descriptor
    // is closed even when the write fails.
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text, size_t(size)) == size;
    return close(fd) == 0 && written;
}

// fork(), with the child in new `namespaces`, as the engine's sandbox makes its helpers.
pid_t forkInto(unsigned long namespaces)
{
    // A raw clone with null stack and pointers acts like fork: the child goes on with a copy of
    // the parent's stack and gets 0, the parent gets its pid or -1. SIGCHLD as exit signal lets
    // waitpid reap it like a forked child.
    return pid_t(syscall(SYS_clone, namespaces | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
}

// Kept apart from -1 (did not exit) and from every real exit status, 0 to 255.
constexpr int stillRunning = -2;

// The child's exit status; -1 when it did not exit. With WNOHANG among `options`, stillRunning
// while it runs.
int exitStatus(pid_t child, int options = 0)
{
    int status = 0;
    pid_t ended = 0;
    // Retried when a signal interrupts the wait; any other error counts as not exited.
    while ((ended = waitpid(child, &status, options)) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // waitpid returns 0 only under WNOHANG while the child still runs.
    if (ended == 0)
        return stillRunning;
    // A child ended by a signal gives -1, which namespacesOf turns into Refused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The probe's answer from its exit status.
Namespaces namespacesOf(int status)
{
    // The probe exits with the enum's value, so statuses 0 to 4 map straight back; -1, or anything
    // outside, such as 127, is Refused.
    if (status < int(Namespaces::Usable) || status > int(Namespaces::Refused))
        return Namespaces::Refused;
    return Namespaces(status);
}

bool canForkInto(unsigned long namespaces)
{
    // The child exits at once with 0; a clone the kernel refuses gives -1 and so false.
    const pid_t child = forkInto(namespaces);
    if (child == 0)
        _exit(0);
    return child > 0 && exitStatus(child) == 0;
}

// Filled before any fork, so the children only hand ready bytes to write and allocate nothing.
struct IdMaps {
    char uid[32];
    char gid[32];
    int uidSize;
    int gidSize;
};

// In the probe's own child process.
Namespaces probeInChild(const IdMaps &maps)
{
    // All three namespaces in one clone, as the engine makes them; the child is pid 1 of its new
    // pid namespace.
    const pid_t child = forkInto(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET);
    if (child == 0) {
        // An unprivileged process may write gid_map only once setgroups is denied; a failure here
        // shows as a failed gid_map write.
        writeWhole("/proc/self/setgroups", "deny", 4);
        const bool mapped = writeWhole("/proc/self/uid_map", maps.uid, maps.uidSize)
                            && writeWhole("/proc/self/gid_map", maps.gid, maps.gidSize);
        // Usable only when both maps are written and the chroot succeeds; the exit status carries
        // the answer to the probe process.
        _exit(int(mapped && chroot("/proc/self/fdinfo/") == 0 ? Namespaces::Usable : Namespaces::Refused));
    }
    // A child that ran answers by its exit; any status but Usable, a death by signal included, is
    // Refused.
    if (child > 0)
        return exitStatus(child) == int(Namespaces::Usable) ? Namespaces::Usable : Namespaces::Refused;
    // The engine first tries a user namespace alone, and does without namespaces when it cannot have
    // one; then it makes all three at once, and aborts when that fails.
    if (!canForkInto(CLONE_NEWUSER))
        return Namespaces::Absent;
    // A user namespace alone can be made here, so the first namespace whose addition makes the
    // clone fail is named; when user plus pid works, only the network namespace is left.
    if (!canForkInto(CLONE_NEWUSER | CLONE_NEWPID))
        return Namespaces::PidNamespaceRefused;
    return Namespaces::NetworkNamespaceRefused;
}

// A helper path set in the environment is the one the engine uses, so the remedy points at it.
QString helperRemedy()
{
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINEPROCESS_PATH"))
        return QStringLiteral("set QTWEBENGINEPROCESS_PATH to a working QtWebEngineProcess, or unset it");
    return QStringLiteral("reinstall Qt WebEngine's QtWebEngineProcess (Debian: libqt6webenginecore6-bin), or set "
                          "QTWEBENGINEPROCESS_PATH to a working one");
}

QString namespaceSandboxRemedy(const char *allow)
{
    return QStringLiteral("%1, or set QTWEBENGINE_CHROMIUM_FLAGS=--disable-namespace-sandbox to keep only the "
                          "engine's system-call sandbox")
        .arg(QLatin1String(allow));
}

} // namespace

// Returns the first obstacle in a fixed order: root, the helper, shared memory, the namespace
// sandbox, OpenGL last; a missing helper thus hides a namespace refusal found with it.
WebEngineStartCheck::Cause WebEngineStartCheck::cause(const Findings &findings)
{
    // Chromium refuses to start as root while its sandbox is on.
    if (findings.effectiveUser == 0 && !findings.sandboxDisabled)
        return Cause::RootWithSandbox;
    if (findings.helper == Helper::Missing)
        return Cause::HelperMissing;
    if (findings.helper == Helper::Fails)
        return Cause::HelperFails;
    if (!findings.sharedMemory)
        return Cause::SharedMemoryRefused;
    // A namespace refusal matters only while both sandbox switches are on; Absent passes, as the
    // engine then runs without namespaces.
    if (!findings.sandboxDisabled && !findings.namespaceSandboxDisabled && findings.namespaces != Namespaces::Usable
        && findings.namespaces != Namespaces::Absent)
        return Cause::SandboxRefused;
    if (!findings.openGL)
        return Cause::NoOpenGL;
    return Cause::None;
}

bool WebEngineStartCheck::sandboxDisabledByUser(const QStringList &programArguments)
{
    // The variable counts when set at all, even to an empty value.
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
           || EngineFlags::has(EngineFlags::read(programArguments), QLatin1String("no-sandbox"));
}

bool WebEngineStartCheck::namespaceSandboxDisabledByUser(const QStringList &programArguments)
{
    return EngineFlags::has(EngineFlags::read(programArguments), QLatin1String("disable-namespace-sandbox"));
}

QStringList WebEngineStartCheck::helperCandidates()
{
    const QString name = QStringLiteral("/QtWebEngineProcess");
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    // A non-empty environment path is the only candidate, none of the others is tried.
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    return {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + name,
            QLibraryInfo::path(QLibraryInfo::BinariesPath) + name, QCoreApplication::applicationDirPath() + name};
}

WebEngineStartCheck::Namespaces WebEngineStartCheck::probeNamespaces()
{
    // Blocks: forks the probe and waits for its exit.
    return namespaceProbeResult(startNamespaceProbe());
}

QString WebEngineStartCheck::sharedMemoryFailure(const QString &folder)
{
    // mkostemp rewrites the trailing X's in `path` itself, which is why it is a modifiable array.
    QByteArray path = QFile::encodeName(folder) + "/.quorl.XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("no file can be made (%1)").arg(qt_error_string(errno));
    // Unlinked at once: the file lives on only through `fd`, so nothing below leaves it behind in
    // the folder.
    unlink(path.constData());
    // One page, the smallest mapping mmap makes.
    const auto size = size_t(sysconf(_SC_PAGESIZE));
    QString failure;
    if (ftruncate(fd, off_t(size)) != 0) {
        failure = QStringLiteral("no file can be sized (%1)").arg(qt_error_string(errno));
    } else if (void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0); mapped == MAP_FAILED) {
        failure = QStringLiteral("no file can be mapped (%1)").arg(qt_error_string(errno));
    } else {
        // Only a test: unmapped at once, leaving `failure` empty.
        munmap(mapped, size);
    }
    close(fd);
    return failure;
}

pid_t WebEngineStartCheck::startNamespaceProbe()
{
    // The engine maps its own ids into the namespace, then chroots to an empty folder there.
    IdMaps maps{};
    // snprintf returns the length, e.g. uid 1000 gives "1000 1000 1\n", 12 bytes, which writeWhole
    // must then write whole; two 32-bit ids need at most 24 bytes.
    maps.uidSize = std::snprintf(maps.uid, sizeof maps.uid, "%u %u 1\n", getuid(), getuid());
    maps.gidSize = std::snprintf(maps.gid, sizeof maps.gid, "%u %u 1\n", getgid(), getgid());
    // A child of its own, as finding out which namespace is refused may take several attempts.
    const pid_t probe = fork();
    // The Namespaces value fits an exit status as 0 to 4.
    if (probe == 0)
        _exit(int(probeInChild(maps)));
    // -1 when fork fails, which namespaceProbeResult takes as Usable.
    return probe;
}

WebEngineStartCheck::Namespaces WebEngineStartCheck::namespaceProbeResult(pid_t probe)
{
    // A probe that could not be made taught nothing; the engine will meet the same shortage.
    if (probe < 0)
        return Namespaces::Usable;
    // Blocks until the probe exits.
    return namespacesOf(exitStatus(probe));
}

// The deadline starts counting here, so `helperBound` covers the helper's whole run, the caller's
// own work included.
WebEngineStartCheck::WebEngineStartCheck(std::chrono::milliseconds helperAsleep, std::chrono::milliseconds helperBound)
    : m_helperAsleep(helperAsleep)
    , m_helperBound(helperBound)
    , m_helperDeadline(helperBound)
{
    const QStringList arguments = QCoreApplication::arguments();
    // Every check is first taken as passing, so cause() here sees only what needs nothing run:
    // root with the sandbox on.
    m_findings = {uint(geteuid()),
                  sandboxDisabledByUser(arguments),
                  namespaceSandboxDisabledByUser(arguments),
                  Helper::Runs,
                  Namespaces::Usable,
                  true,
                  true};
    m_early = cause(m_findings);
    // With an early cause no helper or probe starts, and the later answers only repeat it.
    if (m_early != Cause::None)
        return;
    const QStringList candidates = helperCandidates();
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const QString &path) { return QFileInfo::exists(path); });
    if (found == candidates.end()) {
        // None exists: the first candidate, the one the engine tries first, is named in the
        // explanation.
        m_helperPath = candidates.first();
        m_findings.helper = Helper::Missing;
        return;
    }
    m_helperPath = *found;
    m_helper = std::make_unique<QProcess>();
    // Absolute, so that a bare name is not looked for on PATH, where the engine would not look.
    m_helper->setProgram(QFileInfo(m_helperPath).absoluteFilePath());
    m_helper->setStandardInputFile(QProcess::nullDevice());
    m_helper->setStandardOutputFile(QProcess::nullDevice());
    m_helper->setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own, so that whatever the helper starts ends with it.
    m_helper->setChildProcessModifier([] { setpgid(0, 0); });
    m_helper->start();
    // processId is 0 when the start failed; then there is no group to kill or watch, and
    // hearHelper reads the start error.
    if (m_helper->processId() > 0) {
        // setpgid(0, 0) in the child makes its pid its group id, which endHelper negates to signal
        // the whole group.
        m_helperGroup = pid_t(m_helper->processId());
        m_helperSleep = std::make_unique<GroupSleep>(m_helperGroup);
        // Seen often, its sleep is told from its work to a tenth of a second, whoever asks for the
        // answer and when.
        m_sleepWatch.callOnTimeout([this] { m_helperSleep->asleep(); });
        m_sleepWatch.start(100);
    }
    // No probe while either sandbox switch is off, as cause() then ignores the namespaces;
    // m_namespaceProbe stays -1.
    if (!m_findings.sandboxDisabled && !m_findings.namespaceSandboxDisabled)
        m_namespaceProbe = startNamespaceProbe();
    m_sharedMemoryFailure = sharedMemoryFailure();
    m_findings.sharedMemory = m_sharedMemoryFailure.isEmpty();
}

WebEngineStartCheck::~WebEngineStartCheck()
{
    endHelper();
    // Waits for a probe not yet heard; one already heard is -1 and returns at once.
    namespaceProbeResult(m_namespaceProbe);
}

void WebEngineStartCheck::endHelper()
{
    // Stopped first, so the timer does not ask after a group that is gone.
    m_sleepWatch.stop();
    if (m_helperGroup > 0)
        ::kill(-m_helperGroup, SIGKILL);
    // Reset so that a later call, from hearHelper and then the destructor, signals no group id
    // that may since be reused.
    m_helperGroup = -1;
    if (m_helper && m_helper->state() != QProcess::NotRunning)
        m_helper->waitForFinished();
}

bool WebEngineStartCheck::hearNamespaceProbe(bool wait)
{
    // Nothing to hear: no probe was started, or its answer is already in m_findings.
    if (m_namespaceProbe <= 0)
        return true;
    const int status = exitStatus(m_namespaceProbe, wait ? 0 : WNOHANG);
    if (status == stillRunning)
        return false;
    // The pid is reaped now, so it is never waited on again.
    m_namespaceProbe = -1;
    m_findings.namespaces = namespacesOf(status);
    return true;
}

bool WebEngineStartCheck::hearHelper(int waitMs)
{
    if (!m_helper || m_helperAnswered)
        return true;
    // Blocks at most `waitMs`; 0 only looks.
    m_helper->waitForFinished(waitMs);
    if (m_helper->state() != QProcess::NotRunning) {
        // Still running and not found hung: no answer yet.
        if (!helperHung())
            return false;
        // A hung helper answers as failing; helperHung has already written why.
        m_helperAnswered = true;
        endHelper();
        m_findings.helper = Helper::Fails;
        return true;
    }
    m_helperAnswered = true;
    endHelper();
    m_findings.helper = Helper::Fails;
    // Only exit status 0 after a normal exit counts as Runs; every other end keeps Fails with its
    // reason.
    if (m_helper->error() == QProcess::FailedToStart)
        m_helperFailure = QStringLiteral("cannot be run (%1)").arg(m_helper->errorString());
    else if (m_helper->exitStatus() == QProcess::CrashExit)
        m_helperFailure = QStringLiteral("crashes");
    else if (m_helper->exitCode() != 0)
        m_helperFailure = QStringLiteral("exits with status %1").arg(m_helper->exitCode());
    else
        m_findings.helper = Helper::Runs;
    return true;
}

bool WebEngineStartCheck::allAnswered()
{
    // Asked apart, so each call takes the probe's answer too: behind `&&`, a helper not yet done
    // would skip it.
    const bool probe = hearNamespaceProbe(false);
    return hearHelper(0) && probe;
}

WebEngineStartCheck::Cause WebEngineStartCheck::answered()
{
    hearNamespaceProbe(true);
    // Without waiting, this can still find the helper hung by its sleep or deadline, and so Fails.
    hearHelper(0);
    return cause(m_findings);
}

bool WebEngineStartCheck::helperHung()
{
    // The deadline is checked first, so a helper busy all of `helperBound` still ends; with 60000
    // ms the message says 60 s.
    if (m_helperDeadline.hasExpired()) {
        m_helperFailure = QStringLiteral("gives no answer within %1 s").arg(m_helperBound.count() / 1000);
        return true;
    }
    // Without a sleep watcher only the deadline finds it hung; with one, the group must have slept
    // at least `helperAsleep`.
    if (!m_helperSleep || m_helperSleep->asleep() < m_helperAsleep)
        return false;
    m_helperFailure = QStringLiteral("gives no answer, asleep for %1 ms").arg(m_helperAsleep.count());
    return true;
}

WebEngineStartCheck::Cause WebEngineStartCheck::result()
{
    hearNamespaceProbe(true);
    // In steps, so that the helper's sleep is told from its work as it goes.
    while (!hearHelper(int(std::min<qint64>(m_helperDeadline.remainingTime(), 50)))) { }
    return cause(m_findings);
}

void WebEngineStartCheck::foundOpenGL(bool usable)
{
    // The constructor takes OpenGL as usable, so NoOpenGL appears only once the caller reports a
    // failure here.
    m_findings.openGL = usable;
}

QString WebEngineStartCheck::explanation() const
{
    // Recomputed from the current findings, so it matches found() at the time of the call.
    switch (cause(m_findings)) {
    case Cause::None:
        return {};
    case Cause::RootWithSandbox:
        return QStringLiteral("the web engine does not run as root with its sandbox on; set "
                              "QTWEBENGINE_DISABLE_SANDBOX=1 to use the viewer anyway");
    case Cause::HelperMissing:
        return QStringLiteral("the web engine's helper %1 is missing; %2").arg(m_helperPath, helperRemedy());
    case Cause::HelperFails:
        return QStringLiteral("the web engine's helper %1 %2; %3").arg(m_helperPath, m_helperFailure, helperRemedy());
    case Cause::SharedMemoryRefused:
        return QStringLiteral("the web engine keeps its shared memory in /dev/shm, where %1; mount a tmpfs "
                              "there that this user can write to (sudo mount -t tmpfs -o "
                              "rw,nosuid,nodev,mode=1777 tmpfs /dev/shm)")
            .arg(m_sharedMemoryFailure);
    case Cause::SandboxRefused:
        // Usable and Absent never reach here, as cause() lets them through; Refused takes the
        // default message.
        switch (m_findings.namespaces) {
        case Namespaces::PidNamespaceRefused:
        case Namespaces::NetworkNamespaceRefused:
            return QStringLiteral("the web engine's sandbox cannot set itself up here: a new user namespace can "
                                  "be made, but not with a new %1 namespace in it; %2")
                .arg(m_findings.namespaces == Namespaces::PidNamespaceRefused ? QLatin1String("pid")
                                                                              : QLatin1String("network"),
                     namespaceSandboxRemedy("allow this program new pid and network namespaces (a seccomp "
                                            "policy refuses them, or user.max_pid_namespaces or "
                                            "user.max_net_namespaces is 0)"));
        default:
            return QStringLiteral("the web engine's sandbox cannot set itself up here: a new user namespace can "
                                  "be made, but chroot in it is refused (as under Ubuntu's default AppArmor "
                                  "rules); %1")
                .arg(namespaceSandboxRemedy("allow this program unprivileged user namespaces"));
        }
    case Cause::NoOpenGL: {
        const QString integration = qEnvironmentVariable("QT_XCB_GL_INTEGRATION");
        // A set QT_XCB_GL_INTEGRATION is named; otherwise the driver is blamed.
        if (!integration.isEmpty())
            return QStringLiteral("the web engine draws through OpenGL, and QT_XCB_GL_INTEGRATION=%1 leaves none; "
                                  "set QT_QUICK_BACKEND=software to have the viewer draw without it, or unset "
                                  "QT_XCB_GL_INTEGRATION")
                .arg(integration);
        return QStringLiteral("the web engine draws through OpenGL, and no OpenGL context can be made here (the "
                              "GL driver cannot be loaded); set QT_QUICK_BACKEND=software to have the viewer draw "
                              "without it, or repair the GL driver");
    }
    }
    // Reached only for a value outside the enumerators.
    return {};
}
