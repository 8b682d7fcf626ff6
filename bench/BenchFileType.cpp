// How long typing a local file takes, off the GUI thread: in proportion to what is read of it, about
// a tenth of a second at most for the largest file read whole (16 MiB), whatever it holds, and next
// to nothing where its name alone decides.

#include "DocFile.h"
#include "DocFileType.h"

#include <QTemporaryFile>
#include <QTest>

namespace {

// A page of `size` bytes: a head of `unit` over and over, then a body.
QByteArray page(const QByteArray &unit, qsizetype size)
{
    const QByteArray head = "<!DOCTYPE html><html><head><title>C</title>";
    const QByteArray body = "</head><body><p>Shown</p></body></html>";
    return head + unit.repeated((size - head.size() - body.size()) / unit.size()) + body;
}

constexpr qsizetype largest = DocFileType::readSize - 1;

} // namespace

class BenchFileType : public QObject
{
    Q_OBJECT

private slots:
    void contentType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("512 KiB of comments") << "a.html" << page("<!---->", 512 * 1024);
        QTest::newRow("16 MiB of comments") << "a.html" << page("<!---->", largest);
        QTest::newRow("16 MiB of comments in UTF-8") << "a.html" << page("<!--Größe-->", largest);
        QTest::newRow("16 MiB of tags") << "a.html" << page("<link rel=x>", largest);
        QTest::newRow("16 MiB of '<'") << "a.html" << page("<", largest);
        QTest::newRow("16 MiB of attributes")
            << "a.html" << page("<meta " + QByteArray("a ").repeated(1000) + ">", largest);
        QTest::newRow("16 MiB of text in UTF-8") << "a.txt" << QByteArray("Größe ").repeated(largest / 8);
    }

    void contentType()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QBENCHMARK
        {
            DocFileType::contentType(name, content);
        }
    }

    // Opened, read from the disk's cache as far as its type needs, and typed.
    void contentTypeOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("16 MiB page, read whole") << "XXXXXX.html";
        QTest::newRow("16 MiB image, typed by its name") << "XXXXXX.png";
    }

    void contentTypeOfFile()
    {
        QFETCH(QString, name);
        QTemporaryFile file(name);
        QVERIFY(file.open());
        const QByteArray content = page("<!--Größe-->", largest);
        QCOMPARE(file.write(content), content.size());
        file.close();
        QBENCHMARK
        {
            DocFile opened(file.fileName());
            DocFileType::contentType(file.fileName(), opened.size(),
                                     [&](qsizetype bytes) { return opened.head(bytes, [] { return true; }); });
        }
    }
};

QTEST_GUILESS_MAIN(BenchFileType)
#include "BenchFileType.moc"
