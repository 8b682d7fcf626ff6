#include "DocFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace {

// A folder without a trailing slash, with links resolved where it exists.
QString folderPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool holds(const QString &folder, const QString &path)
{
    return folder == QLatin1String("/") || path.startsWith(folder + QLatin1Char('/'));
}

// What stops this user from reaching `path`: a folder on the way they may not search, or a link on
// the way to a place they may not reach; nothing when the path is simply not there.
QString barredOnTheWay(const QString &path)
{
    QString reached = QStringLiteral("/");
    for (const QString &name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString next = reached == QLatin1String("/") ? reached + name : reached + QLatin1Char('/') + name;
        struct stat status {
        };
        if (::stat(QFile::encodeName(next).constData(), &status) != 0) {
            if (errno != EACCES)
                return {};
            return ::lstat(QFile::encodeName(next).constData(), &status) == 0 ? next : reached;
        }
        reached = next;
    }
    return {};
}

} // namespace

DocFolders::DocFolders(const QList<std::pair<QString, QString>> &named)
{
    for (const auto &[host, address] : named) {
        const QUrl url(address);
        if (url.isLocalFile()) {
            const QString given = QDir::cleanPath(url.toLocalFile());
            m_named.append({host, folderPath(given), given});
            m_folders.insert(host, m_named.last().path);
        }
    }
}

QUrl DocFolders::served(const QUrl &address)
{
    if (!address.isLocalFile())
        return address;
    const QString path = QDir::cleanPath(address.toLocalFile());
    // The folder that holds the page as its address names it: a named folder, by its name as given
    // or with its links resolved; else, the links of its own folder's path resolved, a named folder
    // or its own folder. A link to the page itself is not followed here: the page is then served,
    // or refused, as a page asking for it would be.
    QString host;
    QString folder;
    for (const NamedFolder &named : m_named) {
        for (const QString &name : {named.given, named.path}) {
            if (holds(name, path) && name.size() > folder.size()) {
                host = named.host;
                folder = name;
            }
        }
    }
    QString file = path;
    if (host.isEmpty()) {
        const QFileInfo info(path);
        const QString own = folderPath(info.path());
        file = QDir(own).filePath(info.fileName());
        host = ownerOf(file, Among::Named);
        if (host.isEmpty()) {
            // Never given to another folder: a page still shown, or one in the history, reads its own.
            host = m_outsideHosts.value(own);
            if (host.isEmpty()) {
                host = QLatin1String(outsideHost) + QString::number(m_outsideHosts.size() + 1);
                m_outsideHosts.insert(own, host);
                m_folders.insert(host, own);
            }
        }
        folder = m_folders.value(host);
    }
    QUrl url = servedAddress(host, QDir(folder).relativeFilePath(file));
    // A link to a file in a deeper folder of its own (a named one inside): served from there.
    QString real;
    if (access(url, &real) == Access::Elsewhere) {
        const QString owner = ownerOf(real, Among::All);
        url = servedAddress(owner, QDir(m_folders.value(owner)).relativeFilePath(real));
    }
    url.setQuery(address.query(QUrl::FullyEncoded), QUrl::StrictMode);
    url.setFragment(address.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

bool DocFolders::readableFrom(const QUrl &served, const QUrl &initiator)
{
    return initiator.isEmpty() || sameFolder(served, initiator);
}

bool DocFolders::sameFolder(const QUrl &served, const QUrl &page)
{
    return page.scheme() == QLatin1String(scheme) && page.host() == served.host() && !served.host().isEmpty();
}

DocFolders::Access DocFolders::locate(const QUrl &served, QString *path) const
{
    QString real;
    const Access found = access(served, &real);
    if (found == Access::Served || found == Access::Unreadable)
        *path = real;
    return found;
}

DocFolders::Access DocFolders::access(const QUrl &served, QString *real) const
{
    const auto folder = m_folders.constFind(served.host());
    if (served.scheme() != QLatin1String(scheme) || folder == m_folders.cend())
        return Access::Missing;
    // The engine resolves "../" before it asks, so the path stays in the folder; links may not.
    const QString named = QDir::cleanPath(*folder + served.path());
    if (!holds(*folder, named))
        return Access::Missing;
    const QFileInfo file(named);
    if (!file.isFile()) {
        // Not "not found" where it may be there, out of this user's reach.
        *real = barredOnTheWay(named);
        return real->isEmpty() ? Access::Missing : Access::Unreadable;
    }
    *real = file.canonicalFilePath();
    if (!holds(folderPath(*folder), *real))
        return Access::Outside;
    // Links included, a file is served only under the host of the deepest folder holding it.
    if (ownerOf(*real, Among::All) != served.host())
        return Access::Elsewhere;
    return Access::Served;
}

QUrl DocFolders::servedAddress(const QString &host, const QString &path)
{
    QUrl url;
    url.setScheme(QLatin1String(scheme));
    url.setHost(host);
    url.setPath(QLatin1Char('/') + path);
    return url;
}

QString DocFolders::ownerOf(const QString &file, Among folders) const
{
    QString host;
    qsizetype deepest = -1;
    const auto deeper = [&](const QString &name, const QString &folder) {
        if (holds(folder, file) && folder.size() > deepest) {
            host = name;
            deepest = folder.size();
        }
    };
    for (const NamedFolder &named : m_named)
        deeper(named.host, named.path);
    if (folders == Among::All) {
        for (auto outside = m_outsideHosts.cbegin(); outside != m_outsideHosts.cend(); ++outside)
            deeper(outside.value(), outside.key());
    }
    return host;
}
