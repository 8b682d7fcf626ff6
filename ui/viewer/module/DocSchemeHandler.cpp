#include "DocSchemeHandler.h"

#include "DocFile.h"
#include "DocFileType.h"
#include "RefusalLog.h"
#include "ViewerLog.h"

#include <QFile>
#include <QPointer>
#include <QThread>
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

DocSchemeHandler::~DocSchemeHandler()
{
    // Quit: what is queued is dropped, and what is under way stops at its next step.
    m_ending = true;
    m_chosen.clear();
    m_asked.clear();
}

void DocSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Told once per page and rule; `to`, where given, is who asked.
    const auto refuse = [job, page = pageAsking(job)](const char *rule, const char *why, const QUrl &to = {}) {
        if (RefusalLog::viewer().first(page, rule)) {
            QString what = shortAddress(job->requestUrl());
            if (!to.isEmpty())
                what += QLatin1String(" to ") + shortAddress(to);
            qCWarning(lcViewer, "refused %s: %s", qPrintable(what), why);
        }
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    };
    if (!DocFolders::readableFrom(job->requestUrl(), job->initiator())) {
        refuse("another folder's reader", "a documentation folder is read by its own pages only", job->initiator());
        return;
    }
    QString path;
    switch (m_folders.locate(job->requestUrl(), &path)) {
    case DocFolders::Access::Missing:
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    case DocFolders::Access::Unreadable:
        failUnreadable(job, path);
        return;
    case DocFolders::Access::Outside:
        refuse("out of the folder", "it leads out of its documentation folder");
        return;
    case DocFolders::Access::Elsewhere:
        refuse("in another folder", "it lies in another documentation folder, read by its own pages only");
        return;
    case DocFolders::Access::Served:
        break;
    }
    serve(job, path);
}

void DocSchemeHandler::serve(QWebEngineUrlRequestJob *job, const QString &path)
{
    // Its page may be left, and the job go with it, before the file is read: then it is not read.
    auto gone = std::make_shared<std::atomic<bool>>(false);
    connect(job, &QObject::destroyed, this, [gone] { *gone = true; });
    // The engine names no initiator for the program's own loads: the chosen page (or Escape) waits
    // behind nothing that a page asked for.
    QThreadPool &lane = job->initiator().isEmpty() ? m_chosen : m_asked;
    lane.start([this, path, gone, home = thread(), waiting = QPointer(job)] {
        const auto wanted = [this, &gone] { return !*gone && !m_ending; };
        if (!wanted())
            return;
        // Opened once: the file typed is the file served, whatever takes its name meanwhile.
        DocFile file(path);
        QByteArray type;
        std::unique_ptr<QFile> device;
        // `path` was found inside its folder, links resolved; a folder on the way swapped for a link
        // since then would lead the opening elsewhere.
        if (file.status() == DocFile::Status::Open && file.realPath() == path) {
            type = DocFileType::contentType(path, file.size(),
                                            [&](qsizetype bytes) { return file.head(bytes, wanted); });
            if (!wanted())
                return;
            device = file.takeDevice();
            if (device)
                device->moveToThread(home);
        }
        QMetaObject::invokeMethod(
            this,
            [path, type, status = file.status(), device = std::move(device), waiting]() mutable {
                if (!waiting)
                    return;
                if (device) {
                    // The engine reads it while the job lasts, and leaves its deletion to the program.
                    device->setParent(waiting);
                    waiting->reply(type, device.release());
                } else if (status == DocFile::Status::Unreadable) {
                    failUnreadable(waiting, path);
                } else {
                    waiting->fail(QWebEngineUrlRequestJob::UrlNotFound);
                }
            },
            Qt::QueuedConnection);
    });
}

void DocSchemeHandler::failUnreadable(QWebEngineUrlRequestJob *job, const QString &barring)
{
    // Its permissions, not its absence: said so, as the engine says of a file: page.
    if (RefusalLog::viewer().first(pageAsking(job), "unreadable"))
        qCWarning(lcViewer, "cannot read %s: this user has no permission to read %s",
                  qPrintable(shortAddress(job->requestUrl())), qPrintable(barring));
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

QString DocSchemeHandler::pageAsking(const QWebEngineUrlRequestJob *job)
{
    // Who asks is all the handler knows of the page; a page without an origin of its own (a data:
    // page, whose origin is "null"), or the program, asks for the folder.
    const QString asking = RefusalLog::pageOf(job->initiator());
    return asking.isEmpty() ? RefusalLog::pageOf(job->requestUrl()) : asking;
}
