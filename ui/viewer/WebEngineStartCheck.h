#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <sys/types.h>

class QProcess;

// Finds out whether Qt WebEngine can start in this process before it does: an engine that cannot
// start ends the whole process (SIGTRAP or an abort), without a word to the user.
class WebEngineStartCheck final
{
    Q_DISABLE_COPY_MOVE(WebEngineStartCheck)

public:
    // The engine's helper executable, run without arguments: the real one then only prints its
    // version, after loading the same libraries it needs to serve the engine.
    enum class Helper { Runs, Missing, Fails };
    // The engine's sandbox puts its helpers in a new user namespace and chroots there.
    enum class UserNamespaces {
        Usable,
        Absent,  // none can be made: the engine does without them
        Refused, // one can be made, but the sandbox's steps in it fail: the engine aborts
    };
    enum class Cause { None, RootWithSandbox, HelperMissing, HelperFails, SandboxRefused };

    struct Findings {
        uint effectiveUser;
        bool sandboxDisabled;
        bool namespaceSandboxDisabled;
        Helper helper;
        UserNamespaces userNamespaces;
    };

    // What keeps the engine from starting, or Cause::None.
    static Cause cause(const Findings &findings);

    // Whether the user turned the engine's whole sandbox, or only its user-namespace part, off for
    // this process. The engine reads its flags from QTWEBENGINE_CHROMIUM_FLAGS split at spaces.
    static bool sandboxDisabledByUser();
    static bool namespaceSandboxDisabledByUser();

    // Where the engine will look for its helper, in its own order; the first that exists is used.
    static QStringList helperCandidates();

    // Does in a child process what the engine's sandbox does first in each helper; a few
    // milliseconds.
    static UserNamespaces probeUserNamespaces();

    // Starts the checks this process needs. The helper and the sandbox probe run in child
    // processes meanwhile, so that the caller can do its own work before result() waits for them,
    // for the helper at most `helperTimeout`.
    explicit WebEngineStartCheck(std::chrono::milliseconds helperTimeout = std::chrono::seconds(10));
    ~WebEngineStartCheck();

    // Known without waiting: what keeps the engine from starting before any check runs.
    Cause earlyCause() const { return m_early; }
    // Waits for the checks.
    Cause result();
    // One line for standard error: why pages open in the browser, and what the user can do.
    QString explanation() const;

private:
    // The probe above in two halves, so that it runs while the caller works; -1: none made.
    static pid_t startNamespaceProbe();
    static UserNamespaces namespaceProbeResult(pid_t probe);
    Helper waitForHelper();

    const std::chrono::milliseconds m_helperTimeout;
    Findings m_findings;
    Cause m_early = Cause::None;
    std::unique_ptr<QProcess> m_helper;
    pid_t m_namespaceProbe = -1;
    QString m_helperPath;
    QString m_helperFailure;
    bool m_done = false;
    Cause m_result = Cause::None;
};
