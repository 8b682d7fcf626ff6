#include "ViewerLoader.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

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
        QTest::newRow("root, other engine flags") << 0u << unset << QByteArray("--disable-gpu") << false;
    }

    void theViewerRunsWhereTheWebEngineCan()
    {
        QFETCH(uint, user);
        QFETCH(QByteArray, disableSandbox);
        QFETCH(QByteArray, chromiumFlags);
        QFETCH(bool, viewer);
        EnvironmentVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", disableSandbox);
        EnvironmentVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags);
        QCOMPARE(ViewerLoader::webEngineCanStart(user, ViewerLoader::sandboxDisabledByUser()), viewer);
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
