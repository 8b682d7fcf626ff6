#pragma once

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

// Hands addresses to the desktop's web browser and tells when that failed. On a Linux desktop it
// runs xdg-open, which exits non-zero at once when no browser takes the address (none is installed);
// where the desktop has no launcher of its own, xdg-open runs the browser in its foreground and ends
// only when that browser does. Where there is no xdg-open to run, as in a sandbox with a desktop
// portal, Qt's own hand-off serves, which tells only whether it could ask.
class BrowserLauncher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserLauncher)

public:
    // How long xdg-open runs without failing before the browser counts as having taken the address.
    // What it does after that (a browser that crashes, or is closed with an error) is no longer about
    // the page: one line says it, and nothing else happens.
    static constexpr std::chrono::milliseconds handOffTime{3000};

    explicit BrowserLauncher(QObject *parent = nullptr);
    ~BrowserLauncher() override;

    // Opens `address`; `failed` runs later if no browser took it.
    void open(const QUrl &address, std::function<void()> failed);

signals:
    // Each hand-off, once its outcome is known.
    void finished(const QUrl &address, bool opened);
};
