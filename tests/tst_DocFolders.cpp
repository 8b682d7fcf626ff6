/*
 * Tests DocFolders, which maps local documentation files to quorl-doc addresses and maps those
 * addresses back to files. served() turns a file address into a quorl-doc address. Its host is the
 * name of the deepest named folder holding the file, or a host page1, page2 and so on for a folder
 * outside every named one. locate() takes such an address and returns an Access value. It also
 * writes into its out-parameter the canonical file when the file is served, or the path that bars
 * the way when it is unreadable. All tests share one temporary tree built once in initTestCase,
 * with links that lead out of folders and into nested ones. Each test builds its own DocFolders,
 * so hosts handed out in one test never carry over. readableFrom() is checked on its own as a
 * static rule about which pages may read a folder.
 */
#include "DocFolders.h"
#include "PermissionsBind.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// A documentation folder "docs" with a page and a subfolder, a nested folder "docs/plugin" named
// on its own (twice), a secret beside them, links out of the folder and into the nested one, and a
// folder "other" outside every named folder, with a subfolder and a link out of it.
class tst_DocFolders : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    QString docs;

    // Absolute path of name under the temporary root, with no check that it exists.
    QString path(const QString &name) const { return root.filePath(name); }
    // The same path as a file: URL string, the form in which folders are named and pages are
    // handed to served().
    QString file(const QString &name) const { return QUrl::fromLocalFile(path(name)).toString(); }

    // Five named folders: "langdoc" holds "docs", and "plugin" and "mirror" both name
    // "docs/plugin" inside it. "web" is remote and "absent" is never created. The rows expect
    // "plugin", the first of the two names, to own the nested pages, and "mirror" to get
    // Elsewhere.
    DocFolders folders() const
    {
        return DocFolders({{QStringLiteral("langdoc"), file("docs")},
                           {QStringLiteral("web"), QStringLiteral("https://docs.example.org")},
                           {QStringLiteral("plugin"), file("docs/plugin")},
                           {QStringLiteral("mirror"), file("docs/plugin")},
                           {QStringLiteral("absent"), file("nowhere")}});
    }

private slots:
    // Runs once before every test; the tree and its links stay for the whole run, so no test may
    // change them.
    void initTestCase()
    {
        // A failed temporary directory would turn every later path into a wrong one, so the whole
        // case stops here.
        QVERIFY(root.isValid());
        QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("docs/api")) && dir.mkpath(QStringLiteral("docs/plugin")));
        QVERIFY(dir.mkpath(QStringLiteral("other/sub")));
        // Empty files are enough: only where each file sits, and that it exists, matters to
        // DocFolders.
        for (const char *name : {"docs/index.html", "docs/api/abs.html", "docs/plugin/json.html", "other/page.html",
                                 "other/sibling.html", "other/sub/deep.html", "secret.txt"}) {
            QFile made(path(QLatin1String(name)));
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        // Links: a file in docs pointing out to secret.txt, docs/elsewhere pointing out to the
        // "other" folder, a link from docs/api into the nested plugin folder, a link inside
        // "other" to its own subfolder, a link out of "other" to secret.txt, and "alias" pointing
        // at docs itself.
        QVERIFY(QFile::link(path("secret.txt"), path("docs/api/secret.txt")));
        QVERIFY(QFile::link(path("other"), path("docs/elsewhere")));
        QVERIFY(QFile::link(path("docs/plugin/json.html"), path("docs/api/json.html")));
        QVERIFY(QFile::link(path("other/sub"), path("other/down")));
        QVERIFY(QFile::link(path("secret.txt"), path("other/link.txt")));
        QVERIFY(QFile::link(path("docs"), path("alias")));
    }

    // Served, then found as when a page asks for it: one rule for both.
    void servedAddresses_data()
    {
        // Each row gives the file address handed to served(), the address expected back (compared
        // fully encoded) and what locate() then says about that address.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("served");
        QTest::addColumn<DocFolders::Access>("access");
        using Access = DocFolders::Access;
        QTest::newRow("page in a named folder")
            << file("docs/api/abs.html") << "quorl-doc://langdoc/api/abs.html" << Access::Served;
        QTest::newRow("the deepest named folder")
            << file("docs/plugin/json.html") << "quorl-doc://plugin/json.html" << Access::Served;
        // The comparison uses FullyEncoded, so the %20 in the query must come back as it went in,
        // not decoded to a space.
        QTest::newRow("query and fragment kept") << file("docs/index.html") + "?q=a%20b#top"
                                                 << "quorl-doc://langdoc/index.html?q=a%20b#top" << Access::Served;
        // page1 is the first host made for a folder outside every named one; a fresh DocFolders
        // has made none before.
        QTest::newRow("page outside every folder: its own")
            << file("other/page.html") << "quorl-doc://page1/page.html" << Access::Served;
        // served() still maps the file under the absent folder's name; locate() finds no file
        // there and answers Missing.
        QTest::newRow("a folder that does not exist")
            << file("nowhere/Data/JSON.html") << "quorl-doc://absent/Data/JSON.html" << Access::Missing;
        // An address that is not under a local named folder passes through served() unchanged, and
        // locate() does not serve another scheme.
        QTest::newRow("web address") << "https://docs.example.org/a.html"
                                     << "https://docs.example.org/a.html" << Access::Missing;

        // A link is not followed out of the folder that holds it.
        QTest::newRow("link to a file outside")
            << file("docs/api/secret.txt") << "quorl-doc://langdoc/api/secret.txt" << Access::Outside;
        QTest::newRow("page in a linked folder outside")
            << file("docs/elsewhere/page.html") << "quorl-doc://langdoc/elsewhere/page.html" << Access::Outside;
        QTest::newRow("link out of a folder outside every named one")
            << file("other/link.txt") << "quorl-doc://page1/link.txt" << Access::Outside;
        // served() follows the link to its target in docs/plugin and names it under "plugin", so
        // the address it returns is served. The same file asked for by its langdoc path is
        // Elsewhere in servedFiles.
        QTest::newRow("link into the nested folder")
            << file("docs/api/json.html") << "quorl-doc://plugin/json.html" << Access::Served;
        // The links on the way to the folder are its own.
        QTest::newRow("a named folder through a link to it")
            << file("alias/api/abs.html") << "quorl-doc://langdoc/api/abs.html" << Access::Served;
        // other/down resolves to other/sub, and page1's folder is that page's own directory, so
        // deep.html sits at the host's root.
        QTest::newRow("a folder outside every named one, through a link to it")
            << file("other/down/deep.html") << "quorl-doc://page1/deep.html" << Access::Served;
    }

    // Only addresses that served() produced are judged by locate(), so the two stay consistent.
    // The file written into found is not compared here.
    void servedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, served);
        QFETCH(DocFolders::Access, access);
        DocFolders viewer = folders();
        const QUrl url = viewer.served(QUrl(address));
        QCOMPARE(url.toString(QUrl::FullyEncoded), served);
        QString found;
        QCOMPARE(viewer.locate(url, &found), access);
    }

    // The folder the link leads to gets no address of its own, and its files stay out of reach.
    void aChosenLinkOutOfItsFolderOpensNoOtherFolder()
    {
        // The link lives in "other", so page1 gets that folder, not the root where the target
        // lies. No page2 is made for the target, so asking for it stays Missing. Serving the link
        // inside docs later goes to langdoc and still makes no page2.
        DocFolders viewer = folders();
        QCOMPARE(viewer.served(QUrl(file("other/link.txt"))).host(), QStringLiteral("page1"));
        QString found;
        QCOMPARE(viewer.locate(QUrl(QStringLiteral("quorl-doc://page2/secret.txt")), &found),
                 DocFolders::Access::Missing);
        QCOMPARE(viewer.locate(QUrl(QStringLiteral("quorl-doc://page1/link.txt")), &found),
                 DocFolders::Access::Outside);
        QCOMPARE(viewer.served(QUrl(file("docs/api/secret.txt"))).host(), QStringLiteral("langdoc"));
        QCOMPARE(viewer.locate(QUrl(QStringLiteral("quorl-doc://page2/secret.txt")), &found),
                 DocFolders::Access::Missing);
    }

    // A folder named through a link must accept pages by the link path and by the real path. Both
    // map to one address, and locate() reports the canonical file under docs.
    void aFolderNamedThroughALinkIsServed()
    {
        DocFolders viewer({{QStringLiteral("langdoc"), file("alias")}});
        for (const char *page : {"alias/api/abs.html", "docs/api/abs.html"}) {
            const QUrl url = viewer.served(QUrl(file(QLatin1String(page))));
            QCOMPARE(url.toString(), QStringLiteral("quorl-doc://langdoc/api/abs.html"));
            QString found;
            QCOMPARE(viewer.locate(url, &found), DocFolders::Access::Served);
            QCOMPARE(found, QFileInfo(path("docs/api/abs.html")).canonicalFilePath());
        }
        QString found;
        // The link inside the linked folder still leads out of docs, so it stays Outside.
        QCOMPARE(viewer.locate(viewer.served(QUrl(file("alias/api/secret.txt"))), &found), DocFolders::Access::Outside);
    }

    void servedFiles_data()
    {
        // Pages passed to served() before the lookup, so that generated hosts exist in that order.
        QTest::addColumn<QStringList>("shown"); // pages shown before, under the temporary root
        QTest::addColumn<QString>("address");
        QTest::addColumn<DocFolders::Access>("access");
        QTest::addColumn<QString>("file"); // under the temporary root
        using Access = DocFolders::Access;
        const QStringList none;
        QTest::newRow("page") << none << "quorl-doc://langdoc/api/abs.html" << Access::Served << "docs/api/abs.html";
        QTest::newRow("missing page") << none << "quorl-doc://langdoc/api/none.html" << Access::Missing << QString();
        // A directory is not a page: Missing rather than served.
        QTest::newRow("the folder itself") << none << "quorl-doc://langdoc/api" << Access::Missing << QString();
        // locate() must not climb out of the folder, whether the dots are written plainly or
        // percent-encoded, and it answers Missing, not Outside.
        QTest::newRow("dot-dot out of the folder")
            << none << "quorl-doc://langdoc/../secret.txt" << Access::Missing << QString();
        QTest::newRow("encoded dot-dot") << none << "quorl-doc://langdoc/%2e%2e/secret.txt" << Access::Missing
                                         << QString();
        QTest::newRow("link to a file outside")
            << none << "quorl-doc://langdoc/api/secret.txt" << Access::Outside << QString();
        QTest::newRow("link to a folder outside")
            << none << "quorl-doc://langdoc/elsewhere/page.html" << Access::Outside << QString();
        // A host that names no folder and was never generated.
        QTest::newRow("unknown host") << none << "quorl-doc://secret/secret.txt" << Access::Missing << QString();
        // "web" is a named folder, but it is not local, so there is nothing to read.
        QTest::newRow("web host") << none << "quorl-doc://web/a.html" << Access::Missing << QString();
        // Only quorl-doc addresses are looked up; a file: address to the same tree is Missing.
        QTest::newRow("other scheme") << none << file("secret.txt") << Access::Missing << QString();

        // A file is served only under the host of the deepest folder holding it.
        QTest::newRow("nested folder's page from its own host")
            << none << "quorl-doc://plugin/json.html" << Access::Served << "docs/plugin/json.html";
        // Elsewhere: the file exists, but a deeper named folder owns it, so only that folder's
        // host serves it.
        QTest::newRow("nested folder's page from the outer host")
            << none << "quorl-doc://langdoc/plugin/json.html" << Access::Elsewhere << QString();
        QTest::newRow("link into the nested folder")
            << none << "quorl-doc://langdoc/api/json.html" << Access::Elsewhere << QString();
        QTest::newRow("the same folder named again")
            << none << "quorl-doc://mirror/json.html" << Access::Elsewhere << QString();
        // With only other/page.html shown, page1 covers "other" and its subfolders. With both
        // shown, other/sub gets page2 of its own.
        const QStringList outer{QStringLiteral("other/page.html")};
        const QStringList both{QStringLiteral("other/page.html"), QStringLiteral("other/sub/deep.html")};
        QTest::newRow("subfolder outside without a host of its own")
            << outer << "quorl-doc://page1/sub/deep.html" << Access::Served << "other/sub/deep.html";
        QTest::newRow("subfolder outside from its own host")
            << both << "quorl-doc://page2/deep.html" << Access::Served << "other/sub/deep.html";
        // Once other/sub has its own host, page1 may no longer reach into it, whether by the plain
        // path or through the other/down link.
        QTest::newRow("subfolder outside from the outer host")
            << both << "quorl-doc://page1/sub/deep.html" << Access::Elsewhere << QString();
        QTest::newRow("link into the subfolder outside")
            << both << "quorl-doc://page1/down/deep.html" << Access::Elsewhere << QString();
        // Showing secret.txt makes page1 the temporary root itself, but docs inside it belongs to
        // langdoc.
        QTest::newRow("named folder inside a folder outside")
            << QStringList{QStringLiteral("secret.txt")} << "quorl-doc://page1/docs/index.html" << Access::Elsewhere
            << QString();
    }

    // Every row starts from a fresh DocFolders, so hosts are numbered from page1 in the order of
    // shown.
    void servedFiles()
    {
        QFETCH(QStringList, shown);
        QFETCH(QString, address);
        QFETCH(DocFolders::Access, access);
        QFETCH(QString, file);
        DocFolders served = folders();
        for (const QString &page : shown)
            served.served(QUrl::fromLocalFile(path(page)));
        QString found;
        QCOMPARE(served.locate(QUrl(address), &found), access);
        // found stays empty for every answer but Served, and otherwise holds the canonical path,
        // so links in the tree are resolved.
        QCOMPARE(found, file.isEmpty() ? QString() : QFileInfo(path(file)).canonicalFilePath());
    }

    // Before any served() call page1 does not exist. Serving other/page.html creates it for the
    // folder "other", and then sibling.html in that folder is reachable.
    void eachFolderOutsideKeepsAHostOfItsOwn()
    {
        DocFolders served = folders();
        QString found;
        QCOMPARE(served.locate(QUrl(QStringLiteral("quorl-doc://page1/page.html")), &found),
                 DocFolders::Access::Missing);
        QCOMPARE(served.served(QUrl(file("other/page.html"))).host(), QStringLiteral("page1"));
        QCOMPARE(served.locate(QUrl(QStringLiteral("quorl-doc://page1/sibling.html")), &found),
                 DocFolders::Access::Served);
        QCOMPARE(served.locate(QUrl(QStringLiteral("quorl-doc://page1/../secret.txt")), &found),
                 DocFolders::Access::Missing);

        // A page in another folder gets another host; the first still reads its own folder only.
        QCOMPARE(served.served(QUrl(file("secret.txt"))).toString(), QStringLiteral("quorl-doc://page2/secret.txt"));
        QCOMPARE(served.locate(QUrl(QStringLiteral("quorl-doc://page1/sibling.html")), &found),
                 DocFolders::Access::Served);
        QCOMPARE(served.locate(QUrl(QStringLiteral("quorl-doc://page1/secret.txt")), &found),
                 DocFolders::Access::Missing);
        // Back to the first folder: the same host as before.
        QCOMPARE(served.served(QUrl(file("other/sibling.html"))).host(), QStringLiteral("page1"));
    }

    // Not "not found": what bars the way is named, a folder this user may not search or a link into
    // one.
    void aFileOutOfThisUsersReachIsUnreadable_data()
    {
        QTest::addColumn<QString>("address");
        // The path, relative to the barred directory, that locate() must report: the folder
        // without permissions, or the link that leads into it.
        QTest::addColumn<QString>("barring");
        QTest::newRow("in the folder") << "quorl-doc://langdoc/index.html"
                                       << "docs";
        QTest::newRow("in a subfolder") << "quorl-doc://langdoc/api/abs.html"
                                        << "docs";
        QTest::newRow("through a link") << "quorl-doc://page1/into.html"
                                        << "reach/into.html";
    }

    void aFileOutOfThisUsersReachIsUnreadable()
    {
        QFETCH(QString, address);
        QFETCH(QString, barring);
        WHERE_PERMISSIONS_BIND();
        // A separate tree, so that taking permissions away never touches the shared one.
        QTemporaryDir barred;
        QDir dir(barred.path());
        QVERIFY(dir.mkpath(QStringLiteral("docs/api")) && dir.mkpath(QStringLiteral("reach")));
        for (const char *name : {"docs/index.html", "docs/api/abs.html", "reach/page.html"}) {
            QFile made(barred.filePath(QLatin1String(name)));
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(barred.filePath(QStringLiteral("docs/index.html")),
                            barred.filePath(QStringLiteral("reach/into.html"))));
        const QString docs = barred.filePath(QStringLiteral("docs"));
        const auto permissions = QFile::permissions(docs);
        // Empty permissions on docs mean its entries cannot be listed or searched, so files under
        // it can be neither found nor read.
        QVERIFY(QFile::setPermissions(docs, {}));
        // Declared after barred, so it runs first on every exit, including a failed comparison's
        // early return. The permissions are back before QTemporaryDir removes the tree.
        const auto restored = qScopeGuard([&] { QFile::setPermissions(docs, permissions); });

        DocFolders served({{QStringLiteral("langdoc"), QUrl::fromLocalFile(docs).toString()}});
        // Showing reach/page.html first makes page1 cover "reach", so the link reach/into.html can
        // be asked for.
        QCOMPARE(served.served(QUrl::fromLocalFile(barred.filePath(QStringLiteral("reach/page.html")))).host(),
                 QStringLiteral("page1"));
        QString found;
        QCOMPARE(served.locate(QUrl(address), &found), DocFolders::Access::Unreadable);
        QCOMPARE(found, barred.filePath(barring));
        // Not there at all: missing, as before.
        QCOMPARE(served.locate(QUrl(QStringLiteral("quorl-doc://page1/none.html")), &found),
                 DocFolders::Access::Missing);
    }

    void onlyItsOwnPagesReadAFolder_data()
    {
        // Each row gives the address of the page asking, with an empty one meaning the program's
        // own load.
        QTest::addColumn<QString>("initiator"); // empty: the program's own load
        QTest::addColumn<bool>("readable");
        QTest::newRow("the program") << QString() << true;
        // A bare origin and a full page address of the same folder both count, so only the scheme
        // and host decide.
        QTest::newRow("a page of the folder") << "quorl-doc://langdoc" << true;
        QTest::newRow("a page of the folder, whole address") << "quorl-doc://langdoc/api/abs.html" << true;
        QTest::newRow("a page of another folder") << "quorl-doc://plugin" << false;
        QTest::newRow("a page of a folder outside") << "quorl-doc://page1" << false;
        QTest::newRow("a web page") << "http://127.0.0.1:8080" << false;
        // Same host name but another scheme: refused.
        QTest::newRow("a web page named like the folder") << "https://langdoc" << false;
        QTest::newRow("a data: page or a sandboxed frame") << "null" << false;
        QTest::newRow("a file: page") << "file:///" << false;
    }

    void onlyItsOwnPagesReadAFolder()
    {
        QFETCH(QString, initiator);
        QFETCH(bool, readable);
        // The target is always a langdoc page; only the initiator changes across the rows.
        QCOMPARE(DocFolders::readableFrom(QUrl(QStringLiteral("quorl-doc://langdoc/api/abs.html")), QUrl(initiator)),
                 readable);
    }
};

QTEST_GUILESS_MAIN(tst_DocFolders)
#include "tst_DocFolders.moc"
