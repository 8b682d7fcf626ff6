#include "LocalFileGuard.h"

LocalFileGuard::LocalFileGuard(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{ }

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!info.requestUrl().isLocalFile())
        return;
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return;
    default:
        // Local files share one origin, so a frame's text is as readable to the page as a request's.
        info.block(true);
    }
}
