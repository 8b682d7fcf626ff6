#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <utility>

// Local documentation as the viewer serves it: under an address scheme of the program's own, with
// each documentation folder as a host. A page served this way is never a file: page, so the web
// engine gives it no access to the user's files, and its addresses cannot name anything above its
// folder: "../" stops at the host.
class DocFolders final
{
public:
    static constexpr char scheme[] = "quorl-doc";
    // The host of a local page that lies outside every named folder: its own folder.
    static constexpr char pageHost[] = "page";

    // `named`: host name and base address; those that are local folders (file:) are served.
    explicit DocFolders(const QList<std::pair<QString, QString>> &named);

    // What the viewer loads for `address`: a local page as served from its folder (the deepest
    // named folder holding it, else its own folder), any other address unchanged.
    QUrl served(const QUrl &address);

    enum class Access { Served, Missing, Outside };
    // The local file that a served address names, in `path`. Outside: it exists, but only by
    // leaving its folder (a link pointing out of it).
    Access locate(const QUrl &served, QString *path) const;

private:
    QHash<QString, QString> m_folders; // host -> folder, as the address gives it
};
