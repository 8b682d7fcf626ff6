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
        if (url.isLocalFile())
            m_folders.insert(host, folderPath(url.toLocalFile()));
    }
}

QUrl DocFolders::served(const QUrl &address)
{
    if (!address.isLocalFile())
        return address;
    const QString file = folderPath(address.toLocalFile());
    QString host;
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
        if (it.key() != QLatin1String(pageHost) && holds(it.value(), file)
            && (host.isEmpty() || it.value().size() > m_folders.value(host).size()))
            host = it.key();
    }
    if (host.isEmpty()) {
        host = QLatin1String(pageHost);
        m_folders.insert(host, QFileInfo(file).path());
    }
    QUrl url;
    url.setScheme(QLatin1String(scheme));
    url.setHost(host);
    url.setPath(QLatin1Char('/') + QDir(m_folders.value(host)).relativeFilePath(file));
    url.setQuery(address.query(QUrl::FullyEncoded), QUrl::StrictMode);
    url.setFragment(address.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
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
    *path = real;
    return Access::Served;
}
