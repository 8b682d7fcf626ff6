#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include <functional>

// Hands each request that a page's documents start to `started`, on the GUI thread, before it is
// sent: who asked for it, and how, which only a request tells.
class RequestWatch final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RequestWatch)

public:
    RequestWatch(std::function<void(QWebEngineUrlRequestInfo &)> started, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    std::function<void(QWebEngineUrlRequestInfo &)> m_started;
};
