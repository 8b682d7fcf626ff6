#include "DocSchemeHandler.h"

#include "DocFileType.h"
#include "RefusalLog.h"
#include "ViewerLog.h"

#include <QFile>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void DocSchemeHandler::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(DocFolders::scheme).name().isEmpty()) {
        QWebEngineUrlScheme scheme(DocFolders::scheme);
        // A host per folder gives each folder an origin of its own, and "../" stops at it.
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // A page may read its own folder's files, as it could as a file: page. Other origins are
        // refused by the handler, which knows who asks.
        scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

DocSchemeHandler &DocSchemeHandler::of(QWebEngineProfile &profile, const QList<std::pair<QString, QString>> &folders)
{
    // The viewer's pages all share the one profile, and with it this handler.
    static QPointer<DocSchemeHandler> handler;
    if (!handler) {
        handler = new DocSchemeHandler(folders, &profile);
        profile.installUrlSchemeHandler(DocFolders::scheme, handler);
    }
    return *handler;
}

DocSchemeHandler::DocSchemeHandler(const QList<std::pair<QString, QString>> &folders, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_folders(folders)
{ }

void DocSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Who asks is all the handler knows of the page; a page without an origin of its own, or the
    // program, asks for the folder.
    const QUrl asking = job->initiator().isEmpty() ? job->requestUrl() : job->initiator();
    const auto tells
        = [page = RefusalLog::pageOf(asking)](const char *rule) { return RefusalLog::viewer().first(page, rule); };
    if (!DocFolders::readableFrom(job->requestUrl(), job->initiator())) {
        if (tells("another folder's reader"))
            qCWarning(lcViewer, "refused %s to %s: a documentation folder is read by its own pages only",
                      qPrintable(shortAddress(job->requestUrl())), qPrintable(shortAddress(job->initiator())));
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QString path;
    switch (m_folders.locate(job->requestUrl(), &path)) {
    case DocFolders::Access::Missing:
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    case DocFolders::Access::Outside:
        if (tells("out of the folder"))
            qCWarning(lcViewer, "refused %s: it leads out of its documentation folder",
                      qPrintable(shortAddress(job->requestUrl())));
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    case DocFolders::Access::Elsewhere:
        if (tells("in another folder"))
            qCWarning(lcViewer, "refused %s: it lies in another documentation folder, read by its own pages only",
                      qPrintable(shortAddress(job->requestUrl())));
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    case DocFolders::Access::Served:
        break;
    }
    // Typing a file reads it, up to 16 MiB: away from the windows, which answer meanwhile. Its page
    // may have gone by the time it is typed, and the job with it.
    m_typing.start([this, path, waiting = QPointer(job)]() mutable {
        const QByteArray type = DocFileType::contentTypeOfFile(path);
        QMetaObject::invokeMethod(
            this,
            [path, type, waiting = std::move(waiting)] {
                if (!waiting)
                    return;
                auto *file = new QFile(path, waiting);
                if (type.isEmpty() || !file->open(QIODevice::ReadOnly)) {
                    waiting->fail(QWebEngineUrlRequestJob::UrlNotFound);
                    return;
                }
                waiting->reply(type, file);
            },
            Qt::QueuedConnection);
    });
}
