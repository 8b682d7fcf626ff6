#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <unistd.h>

// File permissions do not bind root, which passes them by two capabilities. A test of what a user
// meets where they may not read runs, as root, again in a child that keeps root but not those
// capabilities (util-linux's setpriv takes them from what its command can ever have).
namespace PermissionsBind {

// Set for the child.
inline constexpr char childVariable[] = "QUORL_TEST_PERMISSIONS_BIND";

inline QStringList withoutOverride()
{
    return {QStringLiteral("--bounding-set=-dac_override,-dac_read_search"), QStringLiteral("--")};
}

// Whether setpriv can take those capabilities away here (it needs a capability of its own for it).
inline bool canDrop()
{
    QProcess probe;
    probe.start(QStringLiteral("setpriv"), withoutOverride() << QStringLiteral("true"));
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Runs the current test function, on its current row, in the child; whether that passed.
inline bool passesInAChild(QByteArray *output)
{
    QString function = QLatin1String(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        function += QLatin1Char(':') + QLatin1String(QTest::currentDataTag());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"), withoutOverride() << QCoreApplication::applicationFilePath() << function);
    const bool finished = child.waitForFinished(300000);
    *output = child.readAll();
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

} // namespace PermissionsBind

// Runs the rest of the test function where file permissions bind: here, or as root in the child.
#define WHERE_PERMISSIONS_BIND()                                                                                       \
    if (geteuid() == 0 && !qEnvironmentVariableIsSet(PermissionsBind::childVariable)) {                                \
        if (!PermissionsBind::canDrop())                                                                               \
            QSKIP("run as root, and setpriv cannot take root's power to pass file permissions away here");             \
        QByteArray output;                                                                                             \
        QVERIFY2(PermissionsBind::passesInAChild(&output), output.constData());                                        \
        return;                                                                                                        \
    }
