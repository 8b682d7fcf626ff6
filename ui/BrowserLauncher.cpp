#include "BrowserLauncher.h"

#include "AppLog.h"
#include "ShortAddress.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

QString launcher()
{
    // Inside a Flatpak-style sandbox the portal behind Qt's hand-off reaches the host's browser.
    if (QFileInfo::exists(QStringLiteral("/.flatpak-info")))
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace

BrowserLauncher::BrowserLauncher(QObject *parent)
    : QObject(parent)
{ }

BrowserLauncher::~BrowserLauncher()
{
    // A launcher still waiting on the browser it started ends with the program; the browser stays.
    for (QProcess *process : findChildren<QProcess *>()) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void BrowserLauncher::open(const QUrl &address, std::function<void()> failed)
{
    const QString program = launcher();
    if (program.isEmpty()) {
        const bool opened = QDesktopServices::openUrl(address);
        if (!opened)
            failed();
        emit finished(address, opened);
        return;
    }
    auto *process = new QProcess(this);
    process->setProgram(program);
    // One argument, no shell: the address is data, whatever it holds.
    process->setArguments({address.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    // Its complaints are summed up in the one line the caller writes.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Running while the hand-off is undecided.
    auto *handOff = new QTimer(process);
    handOff->setSingleShot(true);
    handOff->setInterval(handOffTime);
    const auto decide = [this, handOff, address, failed](bool opened) {
        handOff->stop();
        if (!opened)
            failed();
        emit finished(address, opened);
    };
    connect(handOff, &QTimer::timeout, this, [this, address] { emit finished(address, true); });
    connect(process, &QProcess::finished, this,
            [process, handOff, address, decide](int exitCode, QProcess::ExitStatus status) {
                process->disconnect();
                process->deleteLater();
                const bool succeeded = status == QProcess::NormalExit && exitCode == 0;
                if (handOff->isActive()) {
                    decide(succeeded);
                } else if (!succeeded) {
                    const QString how = status == QProcess::NormalExit ? QStringLiteral("exit status %1").arg(exitCode)
                                                                       : QStringLiteral("a crash");
                    qCWarning(lcApp, "the web browser given %s ended later, with %s", qPrintable(shortAddress(address)),
                              qPrintable(how));
                }
            });
    connect(process, &QProcess::errorOccurred, this, [process, decide](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            process->disconnect();
            process->deleteLater();
            decide(false);
        }
    });
    handOff->start();
    process->start();
}
