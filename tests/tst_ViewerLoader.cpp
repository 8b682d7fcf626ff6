#include "SyscallRefusal.h"
#include "ViewerLoader.h"
#include "WebEngineStartCheck.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using Cause = WebEngineStartCheck::Cause;
using Helper = WebEngineStartCheck::Helper;
using UserNamespaces = WebEngineStartCheck::UserNamespaces;

namespace {

// Sets an environment variable for as long as it lives; a null value unsets it.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// A stand-in for the engine's helper: a shell script with the given body.
QString script(const QTemporaryDir &folder, const QString &name, const QByteArray &body)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The probe's answer in a child process that has the system call `refused` refused to it (0: none).
UserNamespaces probeWithRefused(long refused)
{
    const pid_t child = fork();
    if (child == 0) {
        if (refused != 0 && !refuseSystemCall(refused))
            _exit(100);
        _exit(int(WebEngineStartCheck::probeUserNamespaces()));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 100)
        qFatal("the probe's child failed");
    return UserNamespaces(WEXITSTATUS(status));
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
        QTest::addColumn<QByteArray>("chromiumFlags");
        QTest::addColumn<bool>("viewer");
        const QByteArray unset;
        QTest::newRow("user") << 1000u << unset << unset << true;
        QTest::newRow("user, sandbox off") << 1000u << QByteArray("1") << unset << true;
        QTest::newRow("root") << 0u << unset << unset << false;
        QTest::newRow("root, sandbox off") << 0u << QByteArray("1") << unset << true;
        QTest::newRow("root, variable set empty") << 0u << QByteArray("") << unset << true;
        QTest::newRow("root, engine flag --no-sandbox")
            << 0u << unset << QByteArray("--disable-gpu --no-sandbox") << true;
        QTest::newRow("root, --no-sandbox alone") << 0u << unset << QByteArray("--no-sandbox") << true;
        QTest::newRow("root, --no-sandbox between spaces")
            << 0u << unset << QByteArray("  --no-sandbox  --disable-gpu") << true;
        QTest::newRow("root, other engine flags") << 0u << unset << QByteArray("--disable-gpu") << false;
        QTest::newRow("root, --no-sandbox-and-elevated")
            << 0u << unset << QByteArray("--no-sandbox-and-elevated") << false;
        QTest::newRow("root, --no-sandbox as a value") << 0u << unset << QByteArray("--js-flags=--no-sandbox") << false;
        QTest::newRow("root, --no-sandbox with a prefix") << 0u << unset << QByteArray("x--no-sandbox") << false;
        // The engine splits its flags at spaces only, so it reads one flag here.
        QTest::newRow("root, --no-sandbox after a tab")
            << 0u << unset << QByteArray("--disable-gpu\t--no-sandbox") << false;
        QTest::newRow("root, only the namespace sandbox off")
            << 0u << unset << QByteArray("--disable-namespace-sandbox") << false;
    }

    void theViewerRunsWhereTheWebEngineCan()
    {
        QFETCH(uint, user);
        QFETCH(QByteArray, disableSandbox);
        QFETCH(QByteArray, chromiumFlags);
        QFETCH(bool, viewer);
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", disableSandbox);
        EnvironmentVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags);
        const WebEngineStartCheck::Findings findings{user, WebEngineStartCheck::sandboxDisabledByUser(),
                                                     WebEngineStartCheck::namespaceSandboxDisabledByUser(),
                                                     Helper::Runs, UserNamespaces::Usable};
        QCOMPARE(WebEngineStartCheck::cause(findings) == Cause::None, viewer);
    }

    void theEngineStartsOnlyWhenNothingStopsIt_data()
    {
        QTest::addColumn<uint>("user");
        QTest::addColumn<bool>("sandboxOff");
        QTest::addColumn<bool>("namespaceSandboxOff");
        QTest::addColumn<Helper>("helper");
        QTest::addColumn<UserNamespaces>("userNamespaces");
        QTest::addColumn<Cause>("cause");
        QTest::newRow("user, all well") << 1000u << false << false << Helper::Runs << UserNamespaces::Usable
                                        << Cause::None;
        QTest::newRow("user, no user namespaces")
            << 1000u << false << false << Helper::Runs << UserNamespaces::Absent << Cause::None;
        QTest::newRow("user, sandbox refused")
            << 1000u << false << false << Helper::Runs << UserNamespaces::Refused << Cause::SandboxRefused;
        QTest::newRow("user, sandbox refused but off")
            << 1000u << true << false << Helper::Runs << UserNamespaces::Refused << Cause::None;
        QTest::newRow("user, sandbox refused, its namespace part off")
            << 1000u << false << true << Helper::Runs << UserNamespaces::Refused << Cause::None;
        QTest::newRow("user, helper missing")
            << 1000u << false << false << Helper::Missing << UserNamespaces::Usable << Cause::HelperMissing;
        QTest::newRow("user, helper fails")
            << 1000u << false << false << Helper::Fails << UserNamespaces::Usable << Cause::HelperFails;
        QTest::newRow("user, helper fails, sandbox refused")
            << 1000u << false << false << Helper::Fails << UserNamespaces::Refused << Cause::HelperFails;
        QTest::newRow("root, helper missing")
            << 0u << false << false << Helper::Missing << UserNamespaces::Usable << Cause::RootWithSandbox;
        QTest::newRow("root, sandbox off, helper fails")
            << 0u << true << false << Helper::Fails << UserNamespaces::Usable << Cause::HelperFails;
        QTest::newRow("root, sandbox off, sandbox refused")
            << 0u << true << false << Helper::Runs << UserNamespaces::Refused << Cause::None;
        QTest::newRow("root, only the namespace sandbox off")
            << 0u << false << true << Helper::Runs << UserNamespaces::Usable << Cause::RootWithSandbox;
    }

    void theEngineStartsOnlyWhenNothingStopsIt()
    {
        QFETCH(uint, user);
        QFETCH(bool, sandboxOff);
        QFETCH(bool, namespaceSandboxOff);
        QFETCH(Helper, helper);
        QFETCH(UserNamespaces, userNamespaces);
        QFETCH(Cause, cause);
        QCOMPARE(WebEngineStartCheck::cause({user, sandboxOff, namespaceSandboxOff, helper, userNamespaces}), cause);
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
        QTest::newRow("never ends") << "helper" << QByteArray("exec sleep 600") << true << 200 << Cause::HelperFails
                                    << "gives no answer within 200 ms";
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
        const QString path = name.isEmpty() ? QString() : folder.filePath(name);
        if (!body.isNull())
            script(folder, name, body);
        if (!executable)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH", path.isEmpty() ? QByteArray() : path.toLocal8Bit());
        // The helper alone: no sandbox to probe, and root is let through.
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
        WebEngineStartCheck check(std::chrono::milliseconds{timeoutMs});
        QCOMPARE(check.result(), cause);
        if (cause != Cause::None) {
            QVERIFY2(check.explanation().contains(path + QLatin1Char(' ') + said), qPrintable(check.explanation()));
            QVERIFY2(check.explanation().contains(QLatin1String("QTWEBENGINEPROCESS_PATH")),
                     qPrintable(check.explanation()));
        }
    }

    void aRelativeHelperPathIsTakenFromTheWorkingFolderNotFromPath()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("work/sub")));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("bin/sub")));
        script(folder, QStringLiteral("work/sub/helper"), "exit 1");
        script(folder, QStringLiteral("bin/sub/helper"), "exit 0");
        const QString oldFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.filePath(QStringLiteral("work"))));
        const auto back = qScopeGuard([&] { QDir::setCurrent(oldFolder); });
        EnvironmentVariable path("PATH", folder.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + qgetenv("PATH"));
        EnvironmentVariable helper("QTWEBENGINEPROCESS_PATH", "sub/helper");
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
        WebEngineStartCheck check;
        QCOMPARE(check.result(), Cause::HelperFails);
    }

    void theSandboxProbeDoesWhatTheSandboxDoes_data()
    {
        QTest::addColumn<long>("refused"); // a system call refused to the probe, 0: none
        QTest::addColumn<UserNamespaces>("found");
        QTest::newRow("nothing refused") << 0L << UserNamespaces::Usable;
        QTest::newRow("chroot refused") << long(SYS_chroot) << UserNamespaces::Refused;
        QTest::newRow("user namespaces refused") << long(SYS_unshare) << UserNamespaces::Absent;
    }

    void theSandboxProbeDoesWhatTheSandboxDoes()
    {
        QFETCH(long, refused);
        QFETCH(UserNamespaces, found);
        if (found != UserNamespaces::Absent && probeWithRefused(0) == UserNamespaces::Absent)
            QSKIP("this system makes no user namespaces for this user");
        QCOMPARE(probeWithRefused(refused), found);
    }

    void asRootWithTheSandboxOnTheEngineIsNeverLoaded()
    {
        if (geteuid() != 0)
            QSKIP("needs to run as root");
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray());
        EnvironmentVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray());
        ViewerLoader loader;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")));
        QVERIFY(!loader.module());
        // Said once, not at every page.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(!loader.module());
        QVERIFY(!loader.loaded());
        QVERIFY(!webEngineMapped());
    }
};

QTEST_MAIN(tst_ViewerLoader)
#include "tst_ViewerLoader.moc"
