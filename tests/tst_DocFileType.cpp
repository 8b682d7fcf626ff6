/*
 * Tests how DocFileType picks a content type for a local file, and how DocFile opens and reads
 * one. contentType takes either the whole content, or the size plus a reader callback that is
 * asked for a number of leading bytes. The tests check that both forms give the same type, and
 * that the callback is asked for no more than the type needs. The type depends on the name's
 * extension, on the content when the extension says nothing, on whether HTML and text are valid
 * UTF-8, and on whether a page declares its own encoding. The DocFile tests cover its status after
 * opening, repeated head reads, handing the opened device over once, and stopping a read when a
 * wanted-check returns false.
 */
#include "DocFile.h"
#include "DocFileType.h"
#include "PermissionsBind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A head that is long for the engine: 70 KB of style sheet.
QByteArray longStyle()
{
    // The rule is 19 bytes, so 3700 copies make 70,300 bytes. With the 15 bytes of tags, the sheet
    // runs well past 64 KiB.
    return "<style>" + QByteArray("p { color: green }\n").repeated(3700) + "</style>";
}

// Types `content` as a file named `name`, and tells in `readTo` how far into it that read.
QByteArray typedFromFile(const QString &name, const QByteArray &content, qsizetype *readTo)
{
    *readTo = 0;
    // Uses the form that takes a size and a reader. The reader records the largest head it handed
    // out, so readTo stays 0 if contentType never reads.
    return DocFileType::contentType(name, content.size(), [&](qsizetype bytes) {
        // Clamped to the content's size, so a request past the end returns the whole content.
        const QByteArray head = content.first(std::min(bytes, content.size()));
        *readTo = std::max(*readTo, head.size());
        return head;
    });
}

// True only if the file opened and every byte was written.
bool written(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A wanted-check that never asks a read to stop.
const auto always = [] { return true; };

} // namespace

class tst_DocFileType : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a file name, its content and the expected type. Whether a charset=utf-8
    // parameter is added shows whether HTML or text was found to be valid UTF-8 with nothing else
    // naming its encoding.
    void filesAreTypedAsTheEngineTypesFilePages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("type");
        // Both pages hold non-ASCII characters, so the UTF-8 check is actually exercised.
        const QByteArray page = "<!DOCTYPE html>\n<html><head><title>Größe</title></head><body>Größe</body></html>\n";
        const QByteArray plainPage = "<html><body><p>Größe</p></body></html>\n";
        const QByteArray utf8 = "text/html; charset=utf-8";
        QTest::newRow("html") << "a.html" << page << utf8;
        QTest::newRow("htm") << "a.htm" << page << utf8;
        // Extensions match regardless of case.
        QTest::newRow("upper-case extension") << "A.HTML" << page << utf8;
        QTest::newRow("server-side include page") << "class-jsonmbs.shtml" << page << utf8;
        // The .shtm extension alone makes a page; no doctype is needed.
        QTest::newRow("server-side include page without a doctype") << "a.shtm" << plainPage << utf8;
        // By its content, a file is never a page to render, nor are its scripts run.
        QTest::newRow("no extension, html") << "index" << page << QByteArray("text/plain; charset=utf-8");
        // A bare name is typed like any name without an extension, even a familiar one.
        QTest::newRow("a name the desktop knows, html") << "README" << page << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("unknown extension, html") << "page.vava" << page << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("no extension, XHTML")
            << "page"
            << QByteArray("<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>x</body></html>")
            << QByteArray("text/plain; charset=utf-8");
        // An SVG with a script, found only by its content, is still typed as plain text.
        QTest::newRow("no extension, SVG")
            << "picture" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>")
            << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("no extension, shell script")
            << "configure" << QByteArray("#!/bin/sh\necho Größe\n") << QByteArray("text/plain; charset=utf-8");
        // An .shtml name makes a page even when its content is plain text.
        QTest::newRow("server-side include page of text") << "notes.shtml" << QByteArray("Größe\n") << utf8;
        QTest::newRow("no extension, text")
            << "LICENSE" << QByteArray("Größe\n") << QByteArray("text/plain; charset=utf-8");
        // Without an extension, these bytes alone give image/png, so content sniffing does type
        // images, unlike pages.
        QTest::newRow("no extension, image")
            << "picture" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QByteArray("image/png");
        QTest::newRow("unknown extension, text")
            << "notes.vava" << QByteArray("Größe\n") << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("text") << "notes.txt" << QByteArray("Größe\n") << QByteArray("text/plain; charset=utf-8");
        // Empty content counts as valid UTF-8, with or without an extension.
        QTest::newRow("empty text") << "empty.txt" << QByteArray() << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("empty, no extension") << "empty" << QByteArray() << QByteArray("text/plain; charset=utf-8");
        // The page's own word stands; a header would overrule it.
        QTest::newRow("meta charset") << "a.html"
                                      << QByteArray("<html><head><meta charset=\"iso-8859-1\"><p>Gr\xF6\xDF")
                                      << QByteArray("text/html");
        QTest::newRow("meta http-equiv")
            << "a.html"
            << QByteArray("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">")
            << QByteArray("text/html");
        // A UTF-8 byte-order mark names the encoding itself, so no charset parameter is added.
        QTest::newRow("byte-order mark") << "a.html" << QByteArray("\xEF\xBB\xBF<p>Größe") << QByteArray("text/html");
        // The same holds for a UTF-16 byte-order mark in a .txt file.
        QTest::newRow("UTF-16 byte-order mark") << "a.txt" << QByteArray("\xFF\xFEG\0", 4) << QByteArray("text/plain");
        // Left to the engine's default, as a file: page would be.
        QTest::newRow("not UTF-8") << "a.html"
                                   << QByteArray("<p>Gr\xF6\xDF"
                                                 "e</p>")
                                   << QByteArray("text/html");
        // A multi-byte character cut off by the end of the file makes the content invalid UTF-8.
        QTest::newRow("a character cut off at the end of the file")
            << "a.html" << QByteArray("<p>Gr\xC3") << QByteArray("text/html");
        const QByteArray latin1 = "<p>caf\xE9 \xFC"
                                  "ber</p>";
        // The declaration lies more than 70 KB in, and it is still found.
        QTest::newRow("Latin-1 declared after a long head")
            << "a.html"
            << "<html><head>" + longStyle() + "<meta charset=\"iso-8859-1\"></head><body>" + latin1
            << QByteArray("text/html");
        // The UTF-8 check covers the whole file, not only its first 64 KiB, so invalid bytes this
        // late still remove the charset.
        QTest::newRow("Latin-1 with its first accent past 64 KB")
            << "a.html"
            << "<html><body><!-- " + QByteArray(70 * 1024, '-') + " -->" + latin1 << QByteArray("text/html");
        // "Größe" is 7 bytes in UTF-8, so big is readSize − 1 bytes and still checked. One more
        // byte reaches readSize, and at that size the content is no longer checked and gets no
        // charset.
        const QByteArray big = "Größe" + QByteArray(DocFileType::readSize - 8, 'a');
        QTest::newRow("UTF-8 just small enough to check")
            << "notes.txt" << big << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("UTF-8 too big to check") << "notes.txt" << big + 'a' << QByteArray("text/plain");
        QTest::newRow("script") << "a.js" << QByteArray("let größe = 1;") << QByteArray("application/javascript");
        QTest::newRow("style sheet") << "a.css" << QByteArray("p { color: green }") << QByteArray("text/css");
        // The extension decides, whatever the content holds.
        QTest::newRow("image by name") << "a.png" << QByteArray("not really") << QByteArray("image/png");
        // Content that is not text and has no known signature becomes application/octet-stream.
        QTest::newRow("binary, no extension")
            << "data" << QByteArray("\0\1\2\3\4\5", 6) << QByteArray("application/octet-stream");
        QTest::newRow("desktop entry") << "launch.desktop" << QByteArray("[Desktop Entry]\n")
                                       << QByteArray("application/x-desktop");
    }

    // Types the content handed over whole.
    void filesAreTypedAsTheEngineTypesFilePages()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, type);
        QCOMPARE(DocFileType::contentType(name, content), type);
    }

    // Read from a file, as far as the type needs: the same types.
    void aFileIsTypedAsItsWholeContentIs_data() { filesAreTypedAsTheEngineTypesFilePages_data(); }

    // Runs the same rows through the reader form. readTo is only needed by the helper here.
    void aFileIsTypedAsItsWholeContentIs()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, type);
        qsizetype readTo = 0;
        QCOMPARE(typedFromFile(name, content, &readTo), type);
    }

    // readTo gives how many leading bytes the reader may be asked for. 0 means the extension or
    // the size alone decides the type.
    void aFileIsReadOnlyAsFarAsItsTypeNeeds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<qsizetype>("readTo"); // -1: the whole file
        const QByteArray mebibyte(1024 * 1024, 'a');
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + mebibyte;
        const QByteArray tooBig(DocFileType::readSize, 'a');
        // Images, style sheets and scripts are typed by extension without reading, however large.
        QTest::newRow("image") << "a.png" << png << QByteArray("image/png") << qsizetype(0);
        QTest::newRow("style sheet") << "a.css" << mebibyte << QByteArray("text/css") << qsizetype(0);
        QTest::newRow("script") << "a.js" << mebibyte << QByteArray("application/javascript") << qsizetype(0);
        // A page or text of readSize bytes or more is too big to check, so its size alone rules
        // out the charset and nothing is read.
        QTest::newRow("page too big to check") << "a.html" << tooBig << QByteArray("text/html") << qsizetype(0);
        QTest::newRow("text too big to check") << "a.txt" << tooBig << QByteArray("text/plain") << qsizetype(0);
        // Without an extension, 64 KiB are read to sniff the content.
        QTest::newRow("image without an extension")
            << "picture" << png << QByteArray("image/png") << qsizetype(64 * 1024);
        // Sniffing still reads 64 KiB, but at readSize bytes the UTF-8 check is skipped, so no
        // charset is added.
        QTest::newRow("text without an extension, too big to check")
            << "LICENSE" << tooBig << QByteArray("text/plain") << qsizetype(64 * 1024);
        // Checked for UTF-8 throughout.
        QTest::newRow("page") << "a.html" << mebibyte << QByteArray("text/html; charset=utf-8") << qsizetype(-1);
        QTest::newRow("text without an extension")
            << "LICENSE" << mebibyte << QByteArray("text/plain; charset=utf-8") << qsizetype(-1);
    }

    void aFileIsReadOnlyAsFarAsItsTypeNeeds()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, type);
        QFETCH(qsizetype, readTo);
        qsizetype read = 0;
        QCOMPARE(typedFromFile(name, content, &read), type);
        // −1 stands for the whole content's size.
        QCOMPARE(read, readTo < 0 ? content.size() : readTo);
        // The whole-content form must agree with the reader form for the same file.
        QCOMPARE(DocFileType::contentType(name, content), type);
    }

    // The file opened is the one read and handed on, whatever takes its name meanwhile.
    void aFileIsReadFromItsOneOpening()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("page.html"));
        const QByteArray content = "<p>Größe</p>";
        QVERIFY(written(path, content));
        DocFile file(path);
        QCOMPARE(file.status(), DocFile::Status::Open);
        QCOMPARE(file.size(), content.size());
        // After opening, the path is removed and a named pipe is put in its place. Reopening by
        // name would now block or read nothing, so the reads below must come from the descriptor
        // opened first.
        QVERIFY(QFile::remove(path));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

        // head can be called again and reads from the start each time: the full content first,
        // then only its first 3 bytes.
        QCOMPARE(file.head(DocFileType::readSize, always), content);
        QCOMPARE(file.head(3, always), content.first(3));
        // takeDevice hands over the opened file positioned at its start. A second call returns
        // null, so the device can be taken only once.
        const std::unique_ptr<QFile> device = file.takeDevice();
        QVERIFY(device);
        QCOMPARE(device->readAll(), content);
        QVERIFY(!file.takeDevice());
    }

    // A folder on the way swapped for a link leads the opening elsewhere, which its real path shows.
    void aFileOpenedThroughALinkNamesWhereItLies()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("elsewhere")));
        const QString target = QFileInfo(folder.filePath(QStringLiteral("elsewhere/page.html"))).absoluteFilePath();
        QVERIFY(written(target, "<p>elsewhere</p>"));
        // docs is a link to elsewhere, so opening docs/page.html lands in elsewhere.
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("elsewhere")), folder.filePath(QStringLiteral("docs"))));

        DocFile file(folder.filePath(QStringLiteral("docs/page.html")));
        QCOMPARE(file.status(), DocFile::Status::Open);
        // realPath names the file reached, with the link resolved.
        QCOMPARE(file.realPath(), QFileInfo(target).canonicalFilePath());
        // A path that could not be opened has an empty realPath.
        QVERIFY(DocFile(folder.filePath(QStringLiteral("nothing.html"))).realPath().isEmpty());
    }

    // Opened, a named pipe would wait for a writer, and hold whoever opened it.
    void aFileThatIsNoRegularOneIsMissing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("folder") << "folder";
        QTest::newRow("nothing") << "nothing";
    }

    // A named pipe, a folder, and a path with nothing at it all count as Missing. Such a file
    // gives an empty head and no device.
    void aFileThatIsNoRegularOneIsMissing()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("page.html"));
        if (kind == QLatin1String("pipe"))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("page.html")));
        DocFile file(path);
        QCOMPARE(file.status(), DocFile::Status::Missing);
        QVERIFY(file.head(16, always).isEmpty());
        QVERIFY(!file.takeDevice());
    }

    // A page left, or Quit, stops a read at its next step.
    void aReadStopsOnceItIsNoLongerWanted()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("large.txt"));
        QVERIFY(written(path, QByteArray(8 * 1024 * 1024, 'a')));
        DocFile file(path);
        int asked = 0;
        // The check lets the first step through and refuses the second, so only part of the 8 MiB
        // file is returned, yet more than nothing.
        const QByteArray head = file.head(DocFileType::readSize, [&] { return ++asked < 2; });
        QVERIFY2(head.size() > 0 && head.size() < 8 * 1024 * 1024, qPrintable(QString::number(head.size())));
        // A check that refuses at once yields an empty head.
        QVERIFY(file.head(DocFileType::readSize, [] { return false; }).isEmpty());
    }

    // Whoever runs the tests, root too: the kernel's own write-only settings are read by no one.
    void aFileNobodyMayReadIsUnreadable()
    {
        // This kernel setting can only be written, so opening it for reading fails even for root,
        // and the status is Unreadable rather than Missing.
        DocFile file(QStringLiteral("/proc/sys/vm/drop_caches"));
        QCOMPARE(file.status(), DocFile::Status::Unreadable);
        QVERIFY(!file.takeDevice());
    }

    void aFileThisUserMayNotReadIsUnreadable()
    {
        WHERE_PERMISSIONS_BIND();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("page.html"));
        QVERIFY(written(path, "<p>Größe</p>"));
        // An empty permission set removes every read right from the file.
        QVERIFY(QFile::setPermissions(path, {}));
        QCOMPARE(DocFile(path).status(), DocFile::Status::Unreadable);
    }

    // In UTF-8 pages, so that only what the page says of its characters decides.
    void aPagesOwnDeclarationIsFoundWhereTheEngineFindsIt_data()
    {
        // The rows wrap each head into a UTF-8 page of its own. declared says whether the
        // declaration counts, which removes the charset=utf-8 parameter from the page's type.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("declared");
        QTest::newRow("meta charset") << QByteArray("<meta charset=\"windows-1252\">") << true;
        QTest::newRow("meta charset, unquoted") << QByteArray("<META CHARSET=windows-1252>") << true;
        // Found even after more than 70 KB of style sheet.
        QTest::newRow("meta charset after a long head") << longStyle() + "<meta charset=\"windows-1252\">" << true;
        // http-equiv counts whether it comes before or after content.
        QTest::newRow("http-equiv after its content")
            << QByteArray("<meta content=\"text/html; charset=iso-8859-1\" http-equiv=\"Content-Type\">") << true;
        QTest::newRow("http-equiv, single quotes")
            << QByteArray("<meta http-equiv='content-type' content='text/html;charset=iso-8859-1'>") << true;
        // "<!-->" ends the comment at once, and so does "--!>", so the meta after either counts.
        QTest::newRow("after a comment ended at once") << QByteArray("<!--><meta charset=\"windows-1252\">") << true;
        QTest::newRow("after a comment that ends in --!>")
            << QByteArray("<!-- old --!><meta charset=\"windows-1252\">") << true;
        // An empty charset does not stop a later meta from counting.
        QTest::newRow("after an empty charset")
            << QByteArray("<meta charset=\"\"><meta charset=\"windows-1252\">") << true;
        // The engine reads these as markup.
        QTest::newRow("in a noscript") << QByteArray("<noscript><meta charset=\"windows-1252\"></noscript>") << true;
        // The body's first 1024 bytes are still searched.
        QTest::newRow("in the body's first 1024 bytes")
            << QByteArray("</head><body><p>Hello</p><meta charset=\"windows-1252\">") << true;

        // A meta counts only through a charset attribute or an http-equiv of Content-Type whose
        // content names a charset.
        QTest::newRow("a keywords meta that mentions charset")
            << QByteArray("<meta name=\"keywords\" content=\"charset, encoding\">") << false;
        QTest::newRow("a keywords meta that says charset=")
            << QByteArray("<meta name=\"keywords\" content=\"text/html; charset=iso-8859-1\">") << false;
        QTest::newRow("http-equiv other than Content-Type")
            << QByteArray("<meta http-equiv=\"Refresh\" content=\"5; charset=iso-8859-1\">") << false;
        QTest::newRow("Content-Type without a charset")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html\">") << false;
        // Comments, style sheets, scripts, the title and attribute values hide a meta from the
        // search.
        QTest::newRow("commented out") << QByteArray("<!-- <meta charset=\"windows-1252\"> -->") << false;
        QTest::newRow("in a style sheet")
            << QByteArray("<style>/* <meta charset=\"windows-1252\"> */</style>") << false;
        QTest::newRow("in a script") << QByteArray("<script>let meta = '<meta charset=\"windows-1252\">';</script>")
                                     << false;
        QTest::newRow("in the title") << QByteArray("<title><meta charset=\"windows-1252\"></TITLE >") << false;
        QTest::newRow("in another element's attribute")
            << QByteArray("<link rel=\"help\" title='<meta charset=\"windows-1252\">' href=\"help.html\">") << false;
        // In the body, or past the head, a meta beyond the first 1024 bytes is not searched for.
        QTest::newRow("in the body, past its first 1024 bytes")
            << "</head><body><p>" + QByteArray(1100, '.') + "</p><meta charset=\"windows-1252\">" << false;
        QTest::newRow("past the head and the first 1024 bytes")
            << "</head>" + QByteArray(1100, ' ') + "<meta charset=\"windows-1252\">" << false;
        QTest::newRow("after content that starts the body")
            << "<p>" + QByteArray(1100, '.') + "</p><meta charset=\"windows-1252\">" << false;

        // As the engine reads a declaration's attributes, and its label.
        QTest::newRow("unquoted, up to a '/'") << QByteArray("<meta charset=utf-8/>") << false;
        // Unquoted, the '/' becomes part of the label, so "utf-8/" names no encoding. Quoted, the
        // '/' falls outside it.
        QTest::newRow("quoted, then a '/'") << QByteArray("<meta charset=\"utf-8\"/>") << true;
        QTest::newRow("no encoding's label") << QByteArray("<meta charset=\"bogus\">") << false;
        QTest::newRow("a label and a comma")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8,\">") << false;
        // An unknown label counts as no declaration, just like a made-up one.
        QTest::newRow("a label the engine does not know") << QByteArray("<meta charset=\"iso-8859-16\">") << false;
        // Blanks and tabs around a label are trimmed, and letter case does not matter.
        QTest::newRow("a label in spaces") << QByteArray("<meta charset=\" Windows-1252\t\">") << true;
        // A vertical tab is not trimmed from the charset attribute's label, and before the charset
        // attribute's '=' it breaks the attribute. Around the '=' inside a Content-Type it is
        // accepted.
        QTest::newRow("a label after \\v") << QByteArray("<meta charset=\"\vwindows-1252\">") << false;
        QTest::newRow("\\v around the '=' of a Content-Type")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset\v=\viso-8859-1\">") << true;
        QTest::newRow("\\v before the '=' of a charset") << QByteArray("<meta charset\v=windows-1252>") << false;
        // Character references are decoded before the label is read.
        QTest::newRow("a character reference")
            << QByteArray("<meta charset=\"windows&#45;1252\"><meta charset=\"utf&#x2D;8\">") << true;
        QTest::newRow("quotes as references")
            << QByteArray("<meta http-equiv=Content-Type content=\"text/html; charset=&quot;iso-8859-1&quot;\">")
            << true;
        // Labels for the replacement encoding and for x-user-defined both count as declarations.
        QTest::newRow("the replacement encoding's label") << QByteArray("<meta charset=\"iso-2022-kr\">") << true;
        QTest::newRow("x-user-defined") << QByteArray("<meta charset=\"x-user-defined\">") << true;
        // When an attribute is repeated, the last one decides, for charset as for content and
        // http-equiv.
        QTest::newRow("the last charset of two")
            << QByteArray("<meta charset=\"bogus\" charset=\"windows-1252\">") << true;
        QTest::newRow("a charset of no encoding after one")
            << QByteArray("<meta charset=\"windows-1252\" charset=\"bogus\">") << false;
        // A charset attribute, even an empty one, keeps the Content-Type's charset from counting.
        QTest::newRow("an empty charset before a Content-Type")
            << QByteArray("<meta charset=\"\" http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">")
            << false;
        QTest::newRow("the last Content-Type of two")
            << QByteArray("<meta content=\"text/html\" content=\"text/html; charset=iso-8859-1\" "
                          "http-equiv=\"Refresh\" http-equiv=\"Content-Type\">")
            << true;
        // After <plaintext> or inside a noembed, a meta does not count.
        QTest::newRow("after <plaintext>")
            << QByteArray("</head><body><p>Text</p><plaintext><meta charset=\"windows-1252\">") << false;
        QTest::newRow("in a noembed") << QByteArray("<noembed><meta charset=\"windows-1252\"></noembed>") << false;
        // "<!--!>" does not end the comment, so the meta stays inside it until the later "-->".
        QTest::newRow("after a comment that <!--!> does not end")
            << QByteArray("<!--!><meta charset=\"windows-1252\">-->") << false;
        // A meta inside a string written by a script stays in the script. After that script ends,
        // the meta counts.
        QTest::newRow("in a script that a script writes") << QByteArray(
            "<script><!-- document.write('<script></script><meta charset=\"windows-1252\">') --></script>")
                                                          << false;
        QTest::newRow("after a script that writes a script") << QByteArray(
            "<script><!-- document.write('<script></script>') --></script><meta charset=\"windows-1252\">")
                                                             << true;
        // The page adds 28 bytes before the head, and the tags here take 20 bytes. With the 975
        // dots, the meta's '<' lands at byte offset 1023, inside the first 1024 bytes. The extra
        // dot in the next row moves it to 1024.
        const QByteArray before = "</head><body><p>" + QByteArray(1023 - 28 - 20, '.') + "</p>";
        QTest::newRow("in the body, at its byte 1023") << before + "<meta charset=\"windows-1252\">" << true;
        QTest::newRow("in the body, at its byte 1024") << before + ".<meta charset=\"windows-1252\">" << false;

        // Heads that took time in the square of their size.
        QTest::newRow("after 1 MiB of comments")
            << QByteArray("<!---->").repeated(150000) + "<meta charset=\"windows-1252\">" << true;
        QTest::newRow("after 1 MiB of comments ended by --!>")
            << QByteArray("<!----!>").repeated(130000) + "<meta charset=\"windows-1252\">" << true;
    }

    void aPagesOwnDeclarationIsFoundWhereTheEngineFindsIt()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, declared);
        const QByteArray page = "<!DOCTYPE html>\n<html><head>" + head + "</head><body><p>Größe</p></body></html>\n";
        // With a declaration the type drops the charset, so the page's own word decides its
        // encoding.
        QCOMPARE(DocFileType::contentType(u"a.html", page),
                 declared ? QByteArray("text/html") : QByteArray("text/html; charset=utf-8"));
        // Text files declare nothing.
        QCOMPARE(DocFileType::contentType(u"a.txt", page), QByteArray("text/plain; charset=utf-8"));
    }
};

// Runs the slots with a core application object but no GUI.
QTEST_GUILESS_MAIN(tst_DocFileType)
#include "tst_DocFileType.moc"
