/*
 * Tests whether the web-engine viewer may be loaded and how that is found out.
 * WebEngineStartCheck::cause() turns a Findings record into a single Cause. Its live probes test
 * the helper process, namespaces and shared memory. EngineFlags reads the user's Chromium switches
 * and adds a quiet log level. ViewerLoader and ViewerPreload ready the viewer module ahead,
 * leaving out the engine library and OpenGL drivers. Environment variables are set through
 * EnvironmentVariable objects held for a test or a block. Probes that change process-wide state
 * run in a forked child via inChild, whose exit status carries the answer. Some tests depend on
 * the order they run in, because a library, once loaded, stays loaded.
 */
#include "EngineFlags.h"
#include "EnvironmentVariable.h"
#include "SyscallRefusal.h"
#include "ViewerLoader.h"
#include "ViewerPreload.h"
#include "WebEngineStartCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using Cause = WebEngineStartCheck::Cause;
using Helper = WebEngineStartCheck::Helper;
using Namespaces = WebEngineStartCheck::Namespaces;

namespace {

// Whether a library whose name holds one of `names` is loaded in this process.
bool loaded(std::initializer_list<const char *> names)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Unreadable maps count as not loaded. A library appears in the map by its path once it is
    // mapped, so a substring match is enough.
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = maps.readAll();
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return all.contains(name); });
}

// The viewer module in the build folder.
QString viewerModuleFile()
{
    // The folder comes from the macro QUORL_VIEWER_DIR, joined to the literal at compile time, and
    // is taken relative to the test program's folder.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QUORL_VIEWER_DIR "/quorlviewer.so"));
}

// A stand-in for the engine's helper: a shell script with the given body.
QString script(const QTemporaryDir &folder, const QString &name, const QByteArray &body)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // Writes a shebang line and then the body. Any failure stops the whole run, since the later
    // steps would run a script that is missing.
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
        qFatal("cannot write %s", qPrintable(path));
    // Only the owner may read, write and run the script. Tests that need a script that cannot be
    // run remove the execute bit afterwards.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Runs `what` in a child process and returns its exit status; `what` answers 100 when it cannot set
// itself up.
template <typename What> int inChild(What what)
{
    const pid_t child = fork();
    // The child leaves through _exit, so the parent's copied Qt and stdio state is not cleaned up
    // a second time.
    if (child == 0)
        _exit(what());
    int status = 0;
    // Exit status 100 means the child could not set itself up. That status, a failed fork or wait,
    // or an end by a signal all stop the run instead of failing one test. Answers must therefore
    // fit in 0..255 and avoid 100.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 100)
        qFatal("the test's child failed");
    return WEXITSTATUS(status);
}

// The probe's answer in a child process under a security policy that refuses it the system call
// `refused` (0: none) and the namespaces among `refusedNamespaces` (0: none).
Namespaces probeWithRefused(long refused, unsigned refusedNamespaces)
{
    // The Namespaces value comes back as the child's exit status. The refusals are applied only
    // inside the child, so the test process keeps its full rights.
    return Namespaces(inChild([=] {
        if ((refused != 0 && !refuseSystemCall(refused))
            || (refusedNamespaces != 0 && !refuseNamespaces(refusedNamespaces)))
            return 100;
        return int(WebEngineStartCheck::probeNamespaces());
    }));
}

// The program beside the viewer module that tells whether an OpenGL context can be made off the
// GUI thread.
QString openGLCheckFile()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(QUORL_VIEWER_DIR "/quorl-opengl-check"));
}

// A process that has not ended; one ended but not yet reaped counts as ended.
bool running(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state field sits after the last ')' and one space. The command name in parentheses may
    // itself contain ')' or spaces, which is why the search starts from the last one. 'Z' marks a
    // process that has ended but is not yet reaped, and a missing stat file means the process is
    // gone.
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

class tst_ViewerLoader : public QObject
{
    Q_OBJECT

private slots:
    void theViewerRunsWhereTheWebEngineCan_data()
    {
        QTest::addColumn<uint>("user");
        QTest::addColumn<QByteArray>("disableSandbox"); // null: not set
        QTest::addColumn<QByteArray>("chromiumFlags");  // null: not set
        QTest::addColumn<QStringList>("arguments");     // the program's own, after its name
        QTest::addColumn<Namespaces>("namespaces");
        QTest::addColumn<bool>("viewer");
        const QByteArray unset;
        const QStringList none;
        const Namespaces usable = Namespaces::Usable;
        const Namespaces refused = Namespaces::Refused;
        // As a normal user with usable namespaces, the sandbox setting makes no difference.
        QTest::newRow("user") << 1000u << unset << unset << none << usable << true;
        QTest::newRow("user, sandbox off") << 1000u << QByteArray("1") << unset << none << usable << true;
        // Root passes only when the user turns the sandbox off, whether by the variable or by an
        // engine switch.
        QTest::newRow("root") << 0u << unset << unset << none << usable << false;
        QTest::newRow("root, sandbox off") << 0u << QByteArray("1") << unset << none << usable << true;
        // The variable counts as soon as it is set, whatever its value, even an empty one.
        QTest::newRow("root, variable set empty") << 0u << QByteArray("") << unset << none << usable << true;
        QTest::newRow("root, engine flag --no-sandbox")
            << 0u << unset << QByteArray("--disable-gpu --no-sandbox") << none << usable << true;
        QTest::newRow("root, --no-sandbox alone")
            << 0u << unset << QByteArray("--no-sandbox") << none << usable << true;
        QTest::newRow("root, --no-sandbox between spaces")
            << 0u << unset << QByteArray("  --no-sandbox  --disable-gpu") << none << usable << true;
        QTest::newRow("root, other engine flags")
            << 0u << unset << QByteArray("--disable-gpu") << none << usable << false;
        // The switch must be a whole token: a longer name, the value of another switch or a word
        // with a prefix does not count.
        QTest::newRow("root, --no-sandbox-and-elevated")
            << 0u << unset << QByteArray("--no-sandbox-and-elevated") << none << usable << false;
        QTest::newRow("root, --no-sandbox as a value")
            << 0u << unset << QByteArray("--js-flags=--no-sandbox") << none << usable << false;
        QTest::newRow("root, --no-sandbox with a prefix")
            << 0u << unset << QByteArray("x--no-sandbox") << none << usable << false;
        // Qt splits its flags at spaces only, so the engine reads one switch here.
        QTest::newRow("root, --no-sandbox after a tab")
            << 0u << unset << QByteArray("--disable-gpu\t--no-sandbox") << none << usable << false;
        // Turning off only the namespace part of the sandbox does not let root through.
        QTest::newRow("root, only the namespace sandbox off")
            << 0u << unset << QByteArray("--disable-namespace-sandbox") << none << usable << false;
        // Qt drops the quotes; within them spaces do not separate.
        QTest::newRow("root, --no-sandbox in quotes")
            << 0u << unset << QByteArray("\"--no-sandbox\"") << none << usable << true;
        QTest::newRow("root, quotes around part of it")
            << 0u << unset << QByteArray("--disable-gpu --no-\"sandbox\"") << none << usable << true;
        // Inside one quoted token, --no-sandbox is part of the --js-flags value and is not a
        // switch of its own.
        QTest::newRow("root, --no-sandbox inside a quoted value")
            << 0u << unset << QByteArray("\"--js-flags=a --no-sandbox\"") << none << usable << false;
        // Chromium also reads one dash, and a value after "=".
        QTest::newRow("root, -no-sandbox") << 0u << unset << QByteArray("-no-sandbox") << none << usable << true;
        QTest::newRow("root, --no-sandbox=1") << 0u << unset << QByteArray("--no-sandbox=1") << none << usable << true;
        // A bare "--" ends Chromium's switches.
        QTest::newRow("root, --no-sandbox after --")
            << 0u << unset << QByteArray("-- --no-sandbox") << none << usable << false;
        QTest::newRow("root, --no-sandbox before --")
            << 0u << unset << QByteArray("--no-sandbox --") << none << usable << true;
        // Unset, the variable leaves the engine the program's arguments after --webEngineArgs.
        QTest::newRow("root, --no-sandbox after --webEngineArgs")
            << 0u << unset << unset << QStringList{"--webEngineArgs", "--no-sandbox"} << usable << true;
        // Before --webEngineArgs, the arguments belong to the program itself, and the engine does
        // not read them.
        QTest::newRow("root, --no-sandbox among the program's arguments")
            << 0u << unset << unset << QStringList{"--no-sandbox"} << usable << false;
        QTest::newRow("root, --no-sandbox before --webEngineArgs")
            << 0u << unset << unset << QStringList{"--no-sandbox", "--webEngineArgs", "--disable-gpu"} << usable
            << false;
        // The --webEngineArgs marker is matched with its case.
        QTest::newRow("root, --webengineargs in other case")
            << 0u << unset << unset << QStringList{"--webengineargs", "--no-sandbox"} << usable << false;
        QTest::newRow("root, --webEngineArgs then --")
            << 0u << unset << unset << QStringList{"--webEngineArgs", "--", "--no-sandbox"} << usable << false;
        QTest::newRow("root, a space is no separator there")
            << 0u << unset << unset << QStringList{"--webEngineArgs", "--disable-gpu --no-sandbox"} << usable << false;
        // Set, even empty, the variable replaces them.
        QTest::newRow("root, --webEngineArgs under the variable")
            << 0u << unset << QByteArray("--disable-gpu") << QStringList{"--webEngineArgs", "--no-sandbox"} << usable
            << false;
        QTest::newRow("root, --webEngineArgs under the variable set empty")
            << 0u << unset << QByteArray("") << QStringList{"--webEngineArgs", "--no-sandbox"} << usable << false;
        // For a normal user, refused namespaces stop the viewer unless the namespace part of the
        // sandbox is off.
        QTest::newRow("user, sandbox refused") << 1000u << unset << unset << none << refused << false;
        QTest::newRow("user, sandbox refused, its namespace part off")
            << 1000u << unset << QByteArray("--disable-namespace-sandbox") << none << refused << true;
        QTest::newRow("user, sandbox refused, its namespace part off in quotes")
            << 1000u << unset << QByteArray("\"--disable-namespace-sandbox\"") << none << refused << true;
        QTest::newRow("user, sandbox refused, its namespace part off after --")
            << 1000u << unset << QByteArray("-- --disable-namespace-sandbox") << none << refused << false;
        QTest::newRow("user, sandbox refused, its namespace part off after --webEngineArgs")
            << 1000u << unset << unset << QStringList{"--webEngineArgs", "--disable-namespace-sandbox"} << refused
            << true;
        // PidNamespaceRefused is handled like Refused: turning off the namespace part lets the
        // viewer through.
        QTest::newRow("user, pid namespace refused, its namespace part off after --webEngineArgs")
            << 1000u << unset << unset << QStringList{"--webEngineArgs", "--disable-namespace-sandbox"}
            << Namespaces::PidNamespaceRefused << true;
    }

    void theViewerRunsWhereTheWebEngineCan()
    {
        QFETCH(uint, user);
        QFETCH(QByteArray, disableSandbox);
        QFETCH(QByteArray, chromiumFlags);
        QFETCH(QStringList, arguments);
        QFETCH(Namespaces, namespaces);
        QFETCH(bool, viewer);
        // A null QByteArray leaves the variable unset, while an empty one sets it empty, and the
        // rows depend on that difference.
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", disableSandbox);
        EnvironmentVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags);
        // Gives the list the shape of argv, with the program name first.
        arguments.prepend(QStringLiteral("quorl"));
        // Only the two sandbox readings vary. The fields are, in order: user, sandbox off,
        // namespace sandbox off, helper, namespaces, shared memory, OpenGL. Helper::Runs and the
        // two trailing trues rule out every other cause, so cause() is None exactly when the
        // sandbox rules allow it.
        const WebEngineStartCheck::Findings findings{user,
                                                     WebEngineStartCheck::sandboxDisabledByUser(arguments),
                                                     WebEngineStartCheck::namespaceSandboxDisabledByUser(arguments),
                                                     Helper::Runs,
                                                     namespaces,
                                                     true,
                                                     true};
        QCOMPARE(WebEngineStartCheck::cause(findings) == Cause::None, viewer);
    }

    void theEngineLogsOnlyFatalLinesUnlessTheUserAsks_data()
    {
        QTest::addColumn<QByteArray>("variable");  // QTWEBENGINE_CHROMIUM_FLAGS; null: not set
        QTest::addColumn<QStringList>("arguments"); // the program's own, after its name
        QTest::addColumn<QByteArray>("variableAfter");
        QTest::addColumn<QStringList>("argumentsAfter");
        const QByteArray unset;
        const QString engine = QStringLiteral("--webEngineArgs");
        // quiet is the switch that quietenLog adds right after --webEngineArgs; if the marker is
        // missing, both are appended at the end.
        const QString quiet = QStringLiteral("--log-level=3");
        QTest::newRow("no arguments") << unset << QStringList() << unset << QStringList{engine, quiet};
        QTest::newRow("the program's own arguments")
            << unset << QStringList{"-style", "fusion"} << unset << QStringList{"-style", "fusion", engine, quiet};
        QTest::newRow("engine flags among the arguments")
            << unset << QStringList{engine, "--disable-gpu"} << unset << QStringList{engine, quiet, "--disable-gpu"};
        QTest::newRow("a bare -- among them") << unset << QStringList{engine, "--", "--no-sandbox"} << unset
                                               << QStringList{engine, quiet, "--", "--no-sandbox"};
        // A level or a logging request the user already gave is kept as it is, and nothing is
        // added.
        QTest::newRow("the user's level") << unset << QStringList{engine, "--log-level=0"} << unset
                                          << QStringList{engine, "--log-level=0"};
        QTest::newRow("the user's level, one dash")
            << unset << QStringList{engine, "-log-level=1"} << unset << QStringList{engine, "-log-level=1"};
        QTest::newRow("the user asks for the log") << unset << QStringList{engine, "--enable-logging=stderr"}
                                                   << unset << QStringList{engine, "--enable-logging=stderr"};
        // A level placed before the marker belongs to the program itself, so quiet is still added.
        QTest::newRow("a level before --webEngineArgs, which the engine does not read")
            << unset << QStringList{"--log-level=0", engine} << unset << QStringList{"--log-level=0", engine, quiet};
        QTest::newRow("a level after --, which is no switch") << unset << QStringList{engine, "--", "--log-level=0"}
                                                               << unset
                                                               << QStringList{engine, quiet, "--", "--log-level=0"};
        // When the variable is set, quiet goes at its front followed by a space, and the arguments
        // stay untouched even if they hold a level. An empty variable therefore becomes
        // "--log-level=3 ".
        QTest::newRow("the variable") << QByteArray("--disable-namespace-sandbox") << QStringList()
                                      << QByteArray("--log-level=3 --disable-namespace-sandbox") << QStringList();
        QTest::newRow("the variable set empty")
            << QByteArray("") << QStringList() << QByteArray("--log-level=3 ") << QStringList();
        QTest::newRow("the variable, with a level among the arguments, which it replaces")
            << QByteArray("--disable-gpu") << QStringList{engine, "--log-level=0"}
            << QByteArray("--log-level=3 --disable-gpu") << QStringList{engine, "--log-level=0"};
        QTest::newRow("the user's level in the variable")
            << QByteArray("--log-level=2") << QStringList() << QByteArray("--log-level=2") << QStringList();
        QTest::newRow("the user's level in quotes in the variable")
            << QByteArray("\"--log-level=2\"") << QStringList() << QByteArray("\"--log-level=2\"") << QStringList();
    }

    void theEngineLogsOnlyFatalLinesUnlessTheUserAsks()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, variableAfter);
        QFETCH(QStringList, argumentsAfter);
        arguments.prepend(QStringLiteral("quorl"));
        argumentsAfter.prepend(QStringLiteral("quorl"));
        // quietenLog works on the 8-bit argv form, so the arguments are converted with the local
        // encoding and back again.
        QByteArrayList program;
        for (const QString &argument : std::as_const(arguments))
            program.append(argument.toLocal8Bit());
        // A null variable stands for unset, and the optional keeps that apart from set but empty.
        const std::optional<QByteArray> before = variable.isNull() ? std::nullopt : std::optional(variable);
        std::optional<QByteArray> flags = before;
        EngineFlags::quietenLog(program, flags);

        QStringList after;
        for (const QByteArray &argument : std::as_const(program))
            after.append(QString::fromLocal8Bit(argument));
        QCOMPARE(after, argumentsAfter);
        QCOMPARE(flags.has_value(), before.has_value());
        QCOMPARE(flags.value_or(QByteArray()), variableAfter);

        // Every flag of the user's is read as before, the sandbox's among them.
        const auto text = [](const std::optional<QByteArray> &value) {
            return value ? std::optional(QString::fromLocal8Bit(*value)) : std::nullopt;
        };
        QStringList expected = EngineFlags::read(arguments, text(before));
        // If quietenLog changed something, the new reading must equal the old one with quietLog in
        // front. If it changed nothing, the two readings must match exactly. Either way, no switch
        // of the user's is read differently.
        if (after != arguments || flags != before)
            expected.prepend(QLatin1String(EngineFlags::quietLog));
        QCOMPARE(EngineFlags::read(after, text(flags)), expected);
    }

    void theEngineStartsOnlyWhenNothingStopsIt_data()
    {
        QTest::addColumn<uint>("user");
        QTest::addColumn<bool>("sandboxOff");
        QTest::addColumn<bool>("namespaceSandboxOff");
        QTest::addColumn<Helper>("helper");
        QTest::addColumn<Namespaces>("namespaces");
        QTest::addColumn<bool>("sharedMemory");
        QTest::addColumn<bool>("openGL");
        QTest::addColumn<Cause>("cause");
        const Namespaces usable = Namespaces::Usable;
        const Namespaces refused = Namespaces::Refused;
        // The rows that pair two problems fix an order of priority. Root with the sandbox on
        // outranks a helper or shared-memory problem. A failing helper outranks refused
        // namespaces. Missing shared memory outranks refused namespaces. Refused namespaces
        // outrank missing OpenGL.
        QTest::newRow("user, all well") << 1000u << false << false << Helper::Runs << usable << true << true
                                        << Cause::None;
        // Absent user namespaces are not a refusal, so the engine may start.
        QTest::newRow("user, no user namespaces")
            << 1000u << false << false << Helper::Runs << Namespaces::Absent << true << true << Cause::None;
        QTest::newRow("user, sandbox refused")
            << 1000u << false << false << Helper::Runs << refused << true << true << Cause::SandboxRefused;
        QTest::newRow("user, pid namespace refused")
            << 1000u << false << false << Helper::Runs << Namespaces::PidNamespaceRefused << true << true
            << Cause::SandboxRefused;
        QTest::newRow("user, network namespace refused")
            << 1000u << false << false << Helper::Runs << Namespaces::NetworkNamespaceRefused << true << true
            << Cause::SandboxRefused;
        QTest::newRow("user, sandbox refused but off")
            << 1000u << true << false << Helper::Runs << refused << true << true << Cause::None;
        QTest::newRow("user, sandbox refused, its namespace part off")
            << 1000u << false << true << Helper::Runs << refused << true << true << Cause::None;
        QTest::newRow("user, network namespace refused, the namespace part off")
            << 1000u << false << true << Helper::Runs << Namespaces::NetworkNamespaceRefused << true << true
            << Cause::None;
        QTest::newRow("user, helper missing")
            << 1000u << false << false << Helper::Missing << usable << true << true << Cause::HelperMissing;
        QTest::newRow("user, helper fails")
            << 1000u << false << false << Helper::Fails << usable << true << true << Cause::HelperFails;
        QTest::newRow("user, helper fails, sandbox refused")
            << 1000u << false << false << Helper::Fails << refused << true << true << Cause::HelperFails;
        QTest::newRow("user, no shared memory")
            << 1000u << false << false << Helper::Runs << usable << false << true << Cause::SharedMemoryRefused;
        QTest::newRow("user, no shared memory, sandbox refused")
            << 1000u << false << false << Helper::Runs << refused << false << true << Cause::SharedMemoryRefused;
        // Turning the sandbox off does not remove the need for shared memory.
        QTest::newRow("user, sandbox off, no shared memory")
            << 1000u << true << false << Helper::Runs << usable << false << true << Cause::SharedMemoryRefused;
        QTest::newRow("user, no OpenGL") << 1000u << false << false << Helper::Runs << usable << true << false
                                         << Cause::NoOpenGL;
        QTest::newRow("user, no OpenGL, sandbox refused")
            << 1000u << false << false << Helper::Runs << refused << true << false << Cause::SandboxRefused;
        QTest::newRow("root, helper missing")
            << 0u << false << false << Helper::Missing << usable << true << true << Cause::RootWithSandbox;
        QTest::newRow("root, no shared memory")
            << 0u << false << false << Helper::Runs << usable << false << true << Cause::RootWithSandbox;
        QTest::newRow("root, sandbox off, helper fails")
            << 0u << true << false << Helper::Fails << usable << true << true << Cause::HelperFails;
        // Root with the sandbox off is not stopped by refused namespaces.
        QTest::newRow("root, sandbox off, sandbox refused")
            << 0u << true << false << Helper::Runs << refused << true << true << Cause::None;
        QTest::newRow("root, sandbox off, no OpenGL")
            << 0u << true << false << Helper::Runs << usable << true << false << Cause::NoOpenGL;
        QTest::newRow("root, only the namespace sandbox off")
            << 0u << false << true << Helper::Runs << usable << true << true << Cause::RootWithSandbox;
    }

    void theEngineStartsOnlyWhenNothingStopsIt()
    {
        QFETCH(uint, user);
        QFETCH(bool, sandboxOff);
        QFETCH(bool, namespaceSandboxOff);
        QFETCH(Helper, helper);
        QFETCH(Namespaces, namespaces);
        QFETCH(bool, sharedMemory);
        QFETCH(bool, openGL);
        QFETCH(Cause, cause);
        QCOMPARE(WebEngineStartCheck::cause(
                     {user, sandboxOff, namespaceSandboxOff, helper, namespaces, sharedMemory, openGL}),
                 cause);
    }

    void theHelperIsFoundOutAsItIs_data()
    {
        QTest::addColumn<QString>("name");    // of the helper in the temporary folder; empty: Qt's own
        QTest::addColumn<QByteArray>("body"); // null: no such file
        QTest::addColumn<bool>("executable");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("said");
        QTest::newRow("Qt's own") << QString() << QByteArray() << true << 10000 << Cause::None << QString();
        QTest::newRow("prints and ends") << "helper" << QByteArray("echo QtWebEngineProcess") << true << 10000
                                         << Cause::None << QString();
        QTest::newRow("missing") << "helper" << QByteArray() << true << 10000 << Cause::HelperMissing << "is missing";
        QTest::newRow("exits 1") << "helper" << QByteArray("exit 1") << true << 10000 << Cause::HelperFails
                                 << "exits with status 1";
        QTest::newRow("ends by a signal")
            << "helper" << QByteArray("kill -TRAP $$") << true << 10000 << Cause::HelperFails << "crashes";
        QTest::newRow("not executable") << "helper" << QByteArray("exit 0") << false << 10000 << Cause::HelperFails
                                        << "cannot be run";
        // exec puts sleep in place of the shell, so the process the check waits on is the one that
        // never ends.
        QTest::newRow("never ends") << "helper" << QByteArray("exec sleep 600") << true << 200 << Cause::HelperFails
                                    << "gives no answer, asleep for 200 ms";
        // Slow, as on a busy machine, but working: half a second of the processor's time first.
        QTest::newRow("works longer than it may sleep")
            << "helper"
            << QByteArray("ticks=$(($(getconf CLK_TCK) / 2))\n"
                          "while read -r stat < /proc/$$/stat && set -- $stat && [ $(($14 + $15)) -lt $ticks ]; do :; done")
            << true << 200 << Cause::None << QString();
    }

    void theHelperIsFoundOutAsItIs()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        QFETCH(bool, executable);
        QFETCH(int, timeoutMs);
        QFETCH(Cause, cause);
        QFETCH(QString, said);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // For Qt's own helper the path stays empty, and the null QByteArray passed below then
        // leaves the variable unset.
        const QString path = name.isEmpty() ? QString() : folder.filePath(name);
        // A null body writes no file, so the path points to a helper that is missing.
        if (!body.isNull())
            script(folder, name, body);
        // Removing the execute bit after writing leaves a file that exists but cannot be run.
        if (!executable)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH", path.isEmpty() ? QByteArray() : path.toLocal8Bit());
        // The helper alone: no sandbox to probe, and root is let through.
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
        // For the row that spins in a loop, the loop re-reads its own stat until utime plus stime
        // (fields 14 and 15, in clock ticks) reach CLK_TCK / 2; with 100 ticks a second, that is
        // 50. Its wall time passes 200 ms, yet the row expects None, so the time limit must not
        // count the time the helper spends running.
        WebEngineStartCheck check(std::chrono::milliseconds{timeoutMs});
        QCOMPARE(check.result(), cause);
        if (cause != Cause::None) {
            // The explanation must give the helper's path followed by the reason, and must name
            // the variable that chooses the helper.
            QVERIFY2(check.explanation().contains(path + QLatin1Char(' ') + said), qPrintable(check.explanation()));
            QVERIFY2(check.explanation().contains(QLatin1String("QTWEBENGINEPROCESS_PATH")),
                     qPrintable(check.explanation()));
        }
    }

    void whatTheHelperStartsEndsWithIt_data()
    {
        QTest::addColumn<QByteArray>("ending"); // of the helper, once it has started its child
        QTest::addColumn<Cause>("cause");
        QTest::newRow("helper that never ends") << QByteArray("wait") << Cause::HelperFails;
        QTest::newRow("helper that ends first") << QByteArray("exit 0") << Cause::None;
    }

    void whatTheHelperStartsEndsWithIt()
    {
        QFETCH(QByteArray, ending);
        QFETCH(Cause, cause);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString childFile = folder.filePath(QStringLiteral("child"));
        // The helper starts a sleep in the background, writes its pid to the file, and then waits
        // or exits. Either way the sleep is a grandchild of the check.
        const QString helperPath = script(folder, QStringLiteral("helper"),
                                          "sleep 600 &\necho $! > '" + QFile::encodeName(childFile) + "'\n" + ending);
        EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH", QFile::encodeName(helperPath));
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
        pid_t child = 0;
        {
            // The check lives only in this block, so everything it does when it is destroyed has
            // happened before the sleep is looked at.
            WebEngineStartCheck check(std::chrono::milliseconds{1000});
            QCOMPARE(check.result(), cause);
            QFile file(childFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            child = pid_t(file.readAll().trimmed().toInt());
        }
        QVERIFY(child > 0);
        // If the check left the sleep running, this kills it, so a failed test leaves no
        // 600-second process behind.
        const auto end = qScopeGuard([child] { ::kill(child, SIGKILL); });
        // The sleep must end whether the helper was still waiting or had already exited. Ended but
        // unreaped counts as ended, since the sleep's parent may be gone.
        QTRY_VERIFY(!running(child));
    }

    void whatIsAnsweredSoFarWaitsForNoHelper()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
        {
            EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH",
                                       QFile::encodeName(script(folder, QStringLiteral("slow"), "exec sleep 600")));
            WebEngineStartCheck check(std::chrono::milliseconds{200});
            // answered() returns at once with what is known so far, which is None while the helper
            // sleeps. result() then waits out the 200 ms and reports HelperFails.
            QCOMPARE(check.answered(), Cause::None);
            QCOMPARE(check.result(), Cause::HelperFails);
        }
        {
            // Asked without waiting, until its time is up.
            EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH",
                                       QFile::encodeName(script(folder, QStringLiteral("slow"), "exec sleep 600")));
            WebEngineStartCheck check(std::chrono::milliseconds{200});
            // allAnswered() and found() do not block either, and QTRY keeps the event loop running
            // until the time limit is noticed.
            QVERIFY(!check.allAnswered());
            QCOMPARE(check.found(), Cause::None);
            QTRY_VERIFY(check.allAnswered());
            QCOMPARE(check.found(), Cause::HelperFails);
            QVERIFY2(check.explanation().contains(QLatin1String("gives no answer, asleep for 200 ms")),
                     qPrintable(check.explanation()));
        }
        EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH",
                                   QFile::encodeName(script(folder, QStringLiteral("failing"), "exit 1")));
        // A default-constructed check with a helper that exits 1: answered() must report
        // HelperFails once that exit is seen, within QTRY's polling.
        WebEngineStartCheck check;
        QTRY_COMPARE(check.answered(), Cause::HelperFails);
        QVERIFY2(check.explanation().contains(QLatin1String("exits with status 1")), qPrintable(check.explanation()));
    }

    void theSandboxProbeDoesWhatTheSandboxDoes_data()
    {
        QTest::addColumn<long>("refused");               // a system call refused to the probe, 0: none
        QTest::addColumn<unsigned>("refusedNamespaces"); // namespaces refused to it, 0: none
        QTest::addColumn<Namespaces>("found");
        QTest::newRow("nothing refused") << 0L << 0u << Namespaces::Usable;
        // Refusing the chroot call alone is enough for the probe to answer Refused.
        QTest::newRow("chroot refused") << long(SYS_chroot) << 0u << Namespaces::Refused;
        // Without user namespaces the answer is Absent, which cause() does not treat as an
        // obstacle.
        QTest::newRow("user namespaces refused") << 0L << unsigned(CLONE_NEWUSER) << Namespaces::Absent;
        QTest::newRow("pid namespaces refused") << 0L << unsigned(CLONE_NEWPID) << Namespaces::PidNamespaceRefused;
        QTest::newRow("network namespaces refused")
            << 0L << unsigned(CLONE_NEWNET) << Namespaces::NetworkNamespaceRefused;
        // When both are refused, the answer is PidNamespaceRefused.
        QTest::newRow("pid and network namespaces refused")
            << 0L << unsigned(CLONE_NEWPID | CLONE_NEWNET) << Namespaces::PidNamespaceRefused;
    }

    void theSandboxProbeDoesWhatTheSandboxDoes()
    {
        QFETCH(long, refused);
        QFETCH(unsigned, refusedNamespaces);
        QFETCH(Namespaces, found);
        // Where this user gets no user namespaces, every probe answers Absent, so only the row
        // that expects Absent can run.
        if (found != Namespaces::Absent && probeWithRefused(0, 0) == Namespaces::Absent)
            QSKIP("this system makes no user namespaces for this user");
        QCOMPARE(probeWithRefused(refused, refusedNamespaces), found);
    }

    void sharedMemoryIsFoundOutAsItIs_data()
    {
        QTest::addColumn<QString>("folder"); // in the temporary folder
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("failure"); // empty: none
        // Mode 01777 lets anyone write, with the sticky bit set.
        QTest::newRow("a folder anyone can write to") << "shm" << 01777 << QString();
        QTest::newRow("a folder the user cannot write to") << "shm" << 0555 << "no file can be made";
        QTest::newRow("no folder") << "" << 0 << "no file can be made";
    }

    void sharedMemoryIsFoundOutAsItIs()
    {
        QFETCH(QString, folder);
        QFETCH(int, mode);
        QFETCH(QString, failure);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        // Makes the temporary folder readable and searchable by all, so the other user in the
        // child can reach the folder inside it.
        QVERIFY(::chmod(QFile::encodeName(temporary.path()).constData(), 0755) == 0);
        const QString path = temporary.filePath(folder.isEmpty() ? QStringLiteral("none") : folder);
        if (!folder.isEmpty()) {
            QVERIFY(QDir().mkdir(path));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        }
        // As a user who is not root: root writes to any folder.
        const int failed = inChild([&] {
            // Root passes every permission check, so the child first drops to another group and
            // user. The group comes first, because once the user is dropped the group can no
            // longer be changed.
            if (geteuid() == 0
                && (syscall(SYS_setresgid, 65534, 65534, 65534) != 0
                    || syscall(SYS_setresuid, 65534, 65534, 65534) != 0))
                return 100;
            const QString said = WebEngineStartCheck::sharedMemoryFailure(path);
            // Success means an empty message, and a failure must begin with the expected wording.
            if (failure.isEmpty())
                return said.isEmpty() ? 0 : 1;
            return said.startsWith(failure) ? 0 : 1;
        });
        QCOMPARE(failed, 0);
        // The probe must remove any file it made, whether it succeeded or failed.
        QVERIFY(QDir(path).isEmpty()); // nothing left behind
    }

    void aLoaderReadiesAheadAllButTheEngine()
    {
        // Run as root, the engine starts only with its sandbox off. No X server, so that the tests
        // below find no OpenGL driver loaded.
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
        EnvironmentVariable display("DISPLAY", QByteArray());
        ViewerLoader loader;
        // stepAhead() is called repeatedly until it has nothing more to do, with up to 30 s for
        // reading the libraries.
        QTRY_COMPARE_WITH_TIMEOUT(loader.stepAhead(), ViewerLoader::Next::Nothing, 30000);
        // What the module needs is loaded, but for the engine, which is only read ahead.
        QVERIFY(loaded({"libQt6Quick.so"}));
        QVERIFY(!loaded({"libQt6WebEngineCore"}));
        QVERIFY(!loader.loaded());
    }

    void theLibrariesOfAModuleAreFoundAsTheDynamicLoaderFindsThem()
    {
        // The engine's library must be among the module's dependencies, resolved to an absolute
        // path; every entry must be absolute and must exist.
        const QStringList libraries = ViewerPreload::librariesOf(viewerModuleFile());
        const auto engine = std::find_if(libraries.cbegin(), libraries.cend(), [](const QString &library) {
            return library.endsWith(QLatin1String("/libQt6WebEngineCore.so.6"));
        });
        QVERIFY2(engine != libraries.cend(), qPrintable(libraries.join(u' ')));
        for (const QString &library : libraries)
            QVERIFY2(QFileInfo(library).isAbsolute() && QFileInfo::exists(library), qPrintable(library));
        // A module that does not exist gives an empty list.
        QVERIFY(ViewerPreload::librariesOf(QStringLiteral("/nonexistent/module.so")).isEmpty());
    }

    // On an X server, where contexts can be made off the GUI thread; each in a process of its own
    // (tst_ViewerLoader_x11), as a driver once loaded stays.
    void aStopDuringTheOpenGLCheckMakesNoContext()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        // A check that answers "yes" only once told to, through a pipe: the stop comes first.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("answer")));
        // The script's read from this FIFO blocks until someone writes to it, so the check stays
        // undecided while stop() is called.
        QVERIFY(mkfifo(pipe.constData(), 0600) == 0);
        const QString started = folder.filePath(QStringLiteral("started"));
        const QString check
            = script(folder, QStringLiteral("check"),
                     "touch '" + QFile::encodeName(started) + "'\nread answer < '" + pipe + "'\nexit 0");
        ViewerPreload preload(viewerModuleFile(), check, true, true);
        // The marker file shows that the check has started, so stop() lands while it is running.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 30000);
        preload.stop();
        // The check is let go, should it wait for its answer yet; one ended before it opened the pipe
        // has no reader, and a blocking opening would wait for one for ever.
        if (const int answer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); answer >= 0) {
            QCOMPARE(::write(answer, "yes\n", 4), 4);
            ::close(answer);
        }
        QTRY_VERIFY_WITH_TIMEOUT(preload.done(), 30000);
        // After the stop, finish() fails and no Mesa OpenGL driver is mapped, which shows that no
        // context was made.
        QVERIFY(!preload.finish());
        QVERIFY(!loaded({"libGLX_mesa", "libEGL_mesa", "_dri.so"}));
    }

    void aModuleThatCannotBeLoadedReadiesNothing_data()
    {
        QTest::addColumn<QByteArray>("module"); // a shell script's body, as the module's file; null: none
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a library") << QByteArray("exit 0");
    }

    void aModuleThatCannotBeLoadedReadiesNothing()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QFETCH(QByteArray, module);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A null body leaves the path pointing at no file. Otherwise the file is a shell script,
        // which cannot be loaded as a library.
        const QString file = module.isNull() ? folder.filePath(QStringLiteral("quorlviewer.so"))
                                             : script(folder, QStringLiteral("quorlviewer.so"), module);
        ViewerPreload preload(file, openGLCheckFile(), true, true);
        QTRY_VERIFY_WITH_TIMEOUT(preload.done(), 30000);
        QVERIFY(!preload.finish());
        // A module that cannot be loaded must leave no OpenGL driver mapped either.
        QVERIFY(!loaded({"libGLX_mesa", "libEGL_mesa", "_dri.so"}));
    }

    void asRootWithTheSandboxOnTheEngineIsNeverLoaded()
    {
        if (geteuid() != 0)
            QSKIP("needs to run as root");
        // Both variables are left unset, so nothing turns the sandbox off.
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray());
        EnvironmentVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray());
        ViewerLoader loader;
        // The first module() call must give one warning that names the setting to use.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")));
        QVERIFY(!loader.module());
        // Said once, not at every page.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(!loader.module());
        QVERIFY(!loader.loaded());
        QVERIFY(!loaded({"libQt6WebEngineCore"}));
    }

    // After the test above, which needs the engine never loaded in this process.
    void theOpenGLContextIsMadeOnlyForAnEngineThatStarts_data()
    {
        QTest::addColumn<bool>("helperMissing");
        QTest::addColumn<QByteArray>("quickBackend"); // QT_QUICK_BACKEND, null: unset
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<QString>("said");
        QTest::newRow("engine that cannot start") << true << QByteArray() << false << "is missing";
        QTest::newRow("no OpenGL, Qt Quick drawing through it")
            << false << QByteArray("rhi") << false << "set QT_QUICK_BACKEND=software";
        // Qt's offscreen platform composes no window through the GPU: Qt Quick draws in software there.
        QTest::newRow("no OpenGL, Qt Quick left to choose") << false << QByteArray() << true << QString();
        QTest::newRow("no OpenGL, Qt Quick drawing without it") << false << QByteArray("software") << true << QString();
    }

    void theOpenGLContextIsMadeOnlyForAnEngineThatStarts()
    {
        QFETCH(bool, helperMissing);
        QFETCH(QByteArray, quickBackend);
        QFETCH(bool, viewer);
        QFETCH(QString, said);
        // No X server: Qt's offscreen platform then makes no OpenGL context.
        EnvironmentVariable display("DISPLAY", QByteArray());
        // The no-OpenGL rows need context creation to fail, so they are skipped where a context
        // can be made; the missing-helper row needs no such condition.
        if (!helperMissing && QOpenGLContext().create())
            QSKIP("OpenGL contexts can be made here");
        // A viewer with no backend set is expected only on the offscreen platform.
        if (viewer && quickBackend.isNull() && QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("needs Qt's offscreen platform");
        // The path /nonexistent/helper makes the check find the helper missing, and a null array
        // leaves the variable unset.
        EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH",
                                   helperMissing ? QByteArray("/nonexistent/helper") : QByteArray());
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
        EnvironmentVariable backend("QT_QUICK_BACKEND", quickBackend);
        ViewerLoader loader;
        if (!said.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(said)));
        QCOMPARE(loader.module() != nullptr, viewer);
        if (!viewer) {
            // When the viewer is refused, no global share context and no Mesa driver may exist, so
            // the context is made only for an engine that starts.
            QVERIFY(!QOpenGLContext::globalShareContext());
            QVERIFY(!loaded({"libGLX_mesa", "libEGL_mesa", "_dri.so"}));
        }
    }
};

// Creates the application object, which the platform-name checks and the OpenGL contexts need.
QTEST_MAIN(tst_ViewerLoader)
#include "tst_ViewerLoader.moc"
