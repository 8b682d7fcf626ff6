#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

// Hands addresses to the desktop's web browser and tells when that failed. On a Linux desktop it
// runs xdg-open, whose exit status says whether a browser took the address (it exits non-zero when
// none is installed); where there is no xdg-open to run, as in a sandbox with a desktop portal, Qt's
// own hand-off serves, which tells only whether it could ask.
class BrowserLauncher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserLauncher)

public:
    explicit BrowserLauncher(QObject *parent = nullptr);
    ~BrowserLauncher() override;

    // Opens `address`; `failed` runs later if no browser took it.
    void open(const QUrl &address, std::function<void()> failed);

signals:
    // Each hand-off, once its outcome is known.
    void finished(const QUrl &address, bool opened);
};
