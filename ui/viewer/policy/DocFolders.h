#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <utility>

// Local documentation as the viewer serves it: under an address scheme of the program's own, with
// each documentation folder as a host, and so an origin of its own. A page served this way is never
// a file: page, so the web engine gives it no access to the user's files, its addresses cannot name
// anything above its folder ("../" stops at the host), and no other origin may read its folder.
class DocFolders final
{
public:
    static constexpr char scheme[] = "quorl-doc";
    // The hosts of the folders of local pages outside every named folder: "page1", "page2", ...
    // in the order they are first shown, each kept for the folder it was given to.
    static constexpr char outsideHost[] = "page";

    // `named`: host name and base address; those that are local folders (file:) are served.
    explicit DocFolders(const QList<std::pair<QString, QString>> &named);

    // What the viewer loads for `address`: a local page as served from its folder (the deepest
    // named folder holding it, else its own folder), any other address unchanged. The page's own
    // link is not followed to find its folder: a link out of it is refused, as when a page asks.
    QUrl served(const QUrl &address);

    // Whether what `initiator` asks for may read the served address: only pages and workers of its
    // own folder may, and the program's own loads (the engine names no initiator for those).
    static bool readableFrom(const QUrl &served, const QUrl &initiator);
    // Whether `page` is served from the folder of the served address.
    static bool sameFolder(const QUrl &served, const QUrl &page);

    enum class Access { Served, Missing, Unreadable, Outside, Elsewhere };
    // The local file that a served address names, in `path`. Unreadable: this user may not reach
    // it; `path` is what bars the way (a folder they may not search, or a link to a place they may
    // not reach). Outside: it exists, but only by leaving its folder (a link pointing out of it).
    // Elsewhere: it is in the folder, but another folder holding it, deeper (or the same, named
    // first), has a host of its own, the only one it is served under.
    Access locate(const QUrl &served, QString *path) const;

private:
    struct NamedFolder {
        QString host;
        QString path;  // with its links resolved
        QString given; // as its address names it
    };
    enum class Among { Named, All };

    // As locate, with the file's real path in `real` whenever it exists.
    Access access(const QUrl &served, QString *real) const;
    static QUrl servedAddress(const QString &host, const QString &path);
    // The host of the deepest folder holding `file`, among the named folders or among all that have
    // a host; of two named folders that are the same, the first.
    QString ownerOf(const QString &file, Among folders) const;

    QList<NamedFolder> m_named;
    QHash<QString, QString> m_outsideHosts; // folder -> host of the others
    QHash<QString, QString> m_folders;      // every host -> its folder
};
