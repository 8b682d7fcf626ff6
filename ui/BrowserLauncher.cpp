#include "BrowserLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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
    const auto done = [this, process, address, failed](bool opened) {
        process->deleteLater();
        if (!opened)
            failed();
        emit finished(address, opened);
    };
    connect(process, &QProcess::finished, this, [process, done](int exitCode, QProcess::ExitStatus status) {
        process->disconnect();
        done(status == QProcess::NormalExit && exitCode == 0);
    });
    connect(process, &QProcess::errorOccurred, this, [process, done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            process->disconnect();
            done(false);
        }
    });
    process->start();
}
