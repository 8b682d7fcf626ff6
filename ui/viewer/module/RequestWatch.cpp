/*
 * Passes each request the engine intercepts, as it comes, to the callback given at construction.
 */
#include "RequestWatch.h"

RequestWatch::RequestWatch(std::function<void(QWebEngineUrlRequestInfo &)> started, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_started(std::move(started))
{ }

void RequestWatch::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    m_started(info);
}
