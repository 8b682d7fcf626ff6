#pragma once

#include "FakeViewer.h"
#include "quorlLib.h"
#include "WindowRegistry.h"

#include <QDesktopServices>
#include <QUrl>

#include <memory>

// The program as its start-up wires it: the library built through the windows, then held in pelk.
struct Session {
    // The viewer module from disk, or a stand-in that counts what it is asked.
    enum class Viewer { Real, Fake };

    explicit Session(Viewer viewer = Viewer::Real)
        : fakeViewers(viewer == Viewer::Fake ? std::make_unique<FakeViewerModule>() : nullptr)
        , windows(pelk, fakeViewers.get())
    {
        auto library = std::make_unique<quorlLib>(windows);
        pelk = std::move(library);
    }

    std::unique_ptr<FakeViewerModule> fakeViewers;
    std::unique_ptr<quorlLib> pelk;
    WindowRegistry windows;
};

// Catches what would go to the default browser for as long as it lives.
class BrowserCatcher final : public QObject
{
    Q_OBJECT

public:
    BrowserCatcher()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~BrowserCatcher() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QStringList opened;

public slots:
    void open(const QUrl &url) { opened.append(url.toString()); }
};
