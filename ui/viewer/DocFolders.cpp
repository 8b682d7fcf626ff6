#include "DocFolders.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

DocFolders::DocFolders(const QList<std::pair<QString, QString>> &named)
{
    for (const auto &[host, address] : named) {
        const QUrl url(address);
        if (url.isLocalFile()) {
            m_named.append({host, folderPath(url.toLocalFile())});
            m_folders.insert(host, m_named.last().second);
        }
    }
}

QUrl DocFolders::served(const QUrl &address)
{
    if (!address.isLocalFile())
        return address;
    const QString file = folderPath(address.toLocalFile());
    QString host = ownerOf(file, Among::Named);
    if (host.isEmpty()) {
        // Never given to another folder: a page still shown, or one in the history, reads its own.
        const QString folder = QFileInfo(file).path();
        host = m_outsideHosts.value(folder);
        if (host.isEmpty()) {
            host = QLatin1String(outsideHost) + QString::number(m_outsideHosts.size() + 1);
            m_outsideHosts.insert(folder, host);
            m_folders.insert(host, folder);
        }
    }
    QUrl url;
    url.setScheme(QLatin1String(scheme));
    url.setHost(host);
    url.setPath(QLatin1Char('/') + QDir(m_folders.value(host)).relativeFilePath(file));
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
    const auto folder = m_folders.constFind(served.host());
    if (served.scheme() != QLatin1String(scheme) || folder == m_folders.cend())
        return Access::Missing;
    // The engine resolves "../" before it asks, so the path stays in the folder; links may not.
    const QString named = QDir::cleanPath(*folder + served.path());
    const QFileInfo file(named);
    if (!holds(*folder, named) || !file.isFile())
        return Access::Missing;
    const QString real = file.canonicalFilePath();
    if (!holds(folderPath(*folder), real))
        return Access::Outside;
    // Links included, a file is served only under the host of the deepest folder holding it.
    if (ownerOf(real, Among::All) != served.host())
        return Access::Elsewhere;
    *path = real;
    return Access::Served;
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
    for (const auto &[name, folder] : m_named)
        deeper(name, folder);
    if (folders == Among::All) {
        for (auto outside = m_outsideHosts.cbegin(); outside != m_outsideHosts.cend(); ++outside)
            deeper(outside.value(), outside.key());
    }
    return host;
}
