#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Lets a page load the local files it shows (pages, images, style sheets, scripts, fonts, media)
// and refuses those its scripts could read back: requests, frames, objects and workers.
class LocalFileGuard final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalFileGuard)

public:
    explicit LocalFileGuard(QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
