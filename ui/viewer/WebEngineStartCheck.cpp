/*
 * Decides, before Qt WebEngine is loaded, whether it could start in this process. The constructor
 * records what the environment already shows (effective user and sandbox flags) and stops if
 * cause() finds an obstacle. Otherwise it locates the helper and starts it, plus a user-namespace
 * probe, as child processes. result() collects both once, fills in the remaining findings and runs
 * cause() again, and explanation() words whichever cause is current. The destructor kills a helper
 * that is still running and reaps any probe not yet collected.
 */
#include "WebEngineStartCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// The engine takes its flags from QTWEBENGINE_CHROMIUM_FLAGS split at single spaces, so a flag
// counts only as such a whole piece.
bool chromiumFlag(QLatin1String flag)
{
    // For example, "--no-sandbox --foo" gives the pieces "--no-sandbox" and "--foo", so it
    // matches, while "--no-sandbox=1" is a piece of its own and does not.
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(flag);
}

// Only system calls: the child of a threaded process may do no more.
bool writeWhole(const char *path, const char *text, int size)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A write shorter than `size` counts as failure; the descriptor is closed whatever the write
    // did, and a failed close fails the call as well.
    const bool written = write(fd, text, size_t(size)) == size;
    return close(fd) == 0 && written;
}

// The exit codes the probe child reports to namespaceProbeResult(); any other end, a signal
// included, reads as Refused.
enum ProbeExit { probeUsable = 0, probeAbsent = 1, probeRefused = 2 };

QString helperRemedy()
{
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINEPROCESS_PATH"))
        return QStringLiteral("set QTWEBENGINEPROCESS_PATH to a working QtWebEngineProcess, or unset it");
    return QStringLiteral("reinstall Qt WebEngine's QtWebEngineProcess (Debian: libqt6webenginecore6-bin), or set "
                          "QTWEBENGINEPROCESS_PATH to a working one");
}

} // namespace

WebEngineStartCheck::Cause WebEngineStartCheck::cause(const Findings &findings)
{
    // Chromium refuses to start as root while its sandbox is on.
    if (findings.effectiveUser == 0 && !findings.sandboxDisabled)
        return Cause::RootWithSandbox;
    if (findings.helper == Helper::Missing)
        return Cause::HelperMissing;
    if (findings.helper == Helper::Fails)
        return Cause::HelperFails;
    // A Refused probe blocks only while neither the whole sandbox nor its namespace part is off;
    // Absent never blocks, since the engine then does without namespaces.
    if (!findings.sandboxDisabled && !findings.namespaceSandboxDisabled
        && findings.userNamespaces == UserNamespaces::Refused)
        return Cause::SandboxRefused;
    return Cause::None;
}

bool WebEngineStartCheck::sandboxDisabledByUser()
{
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || chromiumFlag(QLatin1String("--no-sandbox"));
}

bool WebEngineStartCheck::namespaceSandboxDisabledByUser()
{
    return chromiumFlag(QLatin1String("--disable-namespace-sandbox"));
}

QStringList WebEngineStartCheck::helperCandidates()
{
    const QString name = QStringLiteral("/QtWebEngineProcess");
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    // When QTWEBENGINEPROCESS_PATH is set, it is the sole candidate, whether or not it exists;
    // otherwise the three places are tried in order.
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    return {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + name,
            QLibraryInfo::path(QLibraryInfo::BinariesPath) + name, QCoreApplication::applicationDirPath() + name};
}

WebEngineStartCheck::UserNamespaces WebEngineStartCheck::probeUserNamespaces()
{
    return namespaceProbeResult(startNamespaceProbe());
}

pid_t WebEngineStartCheck::startNamespaceProbe()
{
    // The engine maps its own ids into the namespace, then chroots to an empty folder there.
    char uidMap[32];
    char gidMap[32];
    // These are formatted before fork(), since the child may only make system calls. For uid 1000
    // the line is "1000 1000 1\n", mapping that id onto itself, and uidSize is 12.
    const int uidSize = std::snprintf(uidMap, sizeof uidMap, "%u %u 1\n", getuid(), getuid());
    const int gidSize = std::snprintf(gidMap, sizeof gidMap, "%u %u 1\n", getgid(), getgid());
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWUSER) != 0)
            _exit(probeAbsent);
        // An unprivileged process must deny setgroups before it may write gid_map; the map writes
        // and chroot below decide the outcome.
        writeWhole("/proc/self/setgroups", "deny", 4);
        const bool mapped
            = writeWhole("/proc/self/uid_map", uidMap, uidSize) && writeWhole("/proc/self/gid_map", gidMap, gidSize);
        // Any directory present inside the namespace serves to show whether chroot is allowed
        // there.
        _exit(mapped && chroot("/proc/self/fdinfo/") == 0 ? probeUsable : probeRefused);
    }
    return child;
}

WebEngineStartCheck::UserNamespaces WebEngineStartCheck::namespaceProbeResult(pid_t probe)
{
    // A probe that could not be made taught nothing; the engine will meet the same shortage.
    if (probe < 0)
        return UserNamespaces::Usable;
    int status = 0;
    // The wait is retried when a signal interrupts it. Any other error leaves the probe's fate
    // unknown, which reads as Usable, like a probe never made.
    while (waitpid(probe, &status, 0) < 0) {
        if (errno != EINTR)
            return UserNamespaces::Usable;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == probeUsable)
        return UserNamespaces::Usable;
    if (WIFEXITED(status) && WEXITSTATUS(status) == probeAbsent)
        return UserNamespaces::Absent;
    return UserNamespaces::Refused;
}

WebEngineStartCheck::WebEngineStartCheck(std::chrono::milliseconds helperTimeout)
    : m_helperTimeout(helperTimeout)
    , m_findings{uint(geteuid()), sandboxDisabledByUser(), namespaceSandboxDisabledByUser(), Helper::Runs,
                 UserNamespaces::Usable}
{
    // When the early findings already block the engine, no child is started, and result() just
    // recomputes the same cause.
    m_early = cause(m_findings);
    if (m_early != Cause::None)
        return;
    const QStringList candidates = helperCandidates();
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const QString &path) { return QFileInfo::exists(path); });
    if (found == candidates.end()) {
        m_helperPath = candidates.first();
        m_findings.helper = Helper::Missing;
        return;
    }
    m_helperPath = *found;
    m_helper = std::make_unique<QProcess>();
    // Absolute, so that a bare name is not looked for on PATH, where the engine would not look.
    m_helper->setProgram(QFileInfo(m_helperPath).absoluteFilePath());
    // The null device keeps the helper's output out of the program's and gives it no input to wait
    // on.
    m_helper->setStandardInputFile(QProcess::nullDevice());
    m_helper->setStandardOutputFile(QProcess::nullDevice());
    m_helper->setStandardErrorFile(QProcess::nullDevice());
    m_helper->start();
    // The probe runs only when cause() could use its answer; otherwise m_namespaceProbe stays -1
    // and the findings keep Usable.
    if (!m_findings.sandboxDisabled && !m_findings.namespaceSandboxDisabled)
        m_namespaceProbe = startNamespaceProbe();
}

WebEngineStartCheck::~WebEngineStartCheck()
{
    if (m_helper && m_helper->state() != QProcess::NotRunning) {
        m_helper->kill();
        m_helper->waitForFinished();
    }
    // This reaps a probe that result() never collected, so it does not linger as a zombie; after
    // result() it is -1 and this returns at once.
    namespaceProbeResult(m_namespaceProbe);
}

WebEngineStartCheck::Helper WebEngineStartCheck::waitForHelper()
{
    // waitForFinished returns false both when the program never started and on timeout; error()
    // tells the two apart, and only a timed-out helper needs killing.
    if (!m_helper->waitForFinished(int(m_helperTimeout.count()))) {
        if (m_helper->error() == QProcess::FailedToStart) {
            m_helperFailure = QStringLiteral("cannot be run (%1)").arg(m_helper->errorString());
        } else {
            m_helper->kill();
            m_helper->waitForFinished();
            m_helperFailure = QStringLiteral("gives no answer within %1 ms").arg(m_helperTimeout.count());
        }
        return Helper::Fails;
    }
    if (m_helper->exitStatus() == QProcess::CrashExit) {
        m_helperFailure = QStringLiteral("crashes");
        return Helper::Fails;
    }
    if (m_helper->exitCode() != 0) {
        m_helperFailure = QStringLiteral("exits with status %1").arg(m_helper->exitCode());
        return Helper::Fails;
    }
    return Helper::Runs;
}

WebEngineStartCheck::Cause WebEngineStartCheck::result()
{
    // This runs once, and later calls return the stored cause; the probe id is swapped for -1 so
    // that the destructor does not wait on it again.
    if (!m_done) {
        m_done = true;
        if (m_namespaceProbe > 0)
            m_findings.userNamespaces = namespaceProbeResult(std::exchange(m_namespaceProbe, -1));
        if (m_helper)
            m_findings.helper = waitForHelper();
        m_result = cause(m_findings);
    }
    return m_result;
}

QString WebEngineStartCheck::explanation() const
{
    const QString browser = QStringLiteral("pages open in the web browser: ");
    // Before result() has run, only the early cause is known, so a failure found by a child check
    // is not described until then.
    switch (m_done ? m_result : m_early) {
    case Cause::None:
        return {};
    case Cause::RootWithSandbox:
        return browser
               + QStringLiteral("the web engine does not run as root with its sandbox on; set "
                                "QTWEBENGINE_DISABLE_SANDBOX=1 to use the viewer anyway");
    case Cause::HelperMissing:
        return browser + QStringLiteral("the web engine's helper %1 is missing; %2").arg(m_helperPath, helperRemedy());
    case Cause::HelperFails:
        return browser
               + QStringLiteral("the web engine's helper %1 %2; %3").arg(m_helperPath, m_helperFailure, helperRemedy());
    case Cause::SandboxRefused:
        return browser
               + QStringLiteral("the web engine's sandbox cannot set itself up here: a new user namespace can be "
                                "made, but chroot in it is refused (as under Ubuntu's default AppArmor rules); allow "
                                "this program unprivileged user namespaces, or set "
                                "QTWEBENGINE_CHROMIUM_FLAGS=--disable-namespace-sandbox to keep only the engine's "
                                "system-call sandbox");
    }
    return {};
}
