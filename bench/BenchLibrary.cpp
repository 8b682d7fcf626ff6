// Build, rebuild and search times of the link library. Aims: the build within a few
// milliseconds, a rebuild under one millisecond, a keystroke's search far below that.

#include "LibraryFront.h"
#include "quorlLib.h"

#include <QTest>

namespace {

// Stands in for the windows the library reports to; nothing is shown, so each figure covers only
// the library's own work.
class NoWindows final : public LibraryFront
{
public:
    // Keeps only the number of names handed over, the one trace a search leaves here.
    void showResults(const QStringList &names) override { rows = names.size(); }
    void showInViewer() override { }
    void openInBrowser(const QString &) override { }
    qsizetype rows = 0;
};

} // namespace

class BenchLibrary : public QObject
{
    Q_OBJECT

private slots:
    void build()
    {
        NoWindows windows;
        // Each pass both constructs and destroys a library, so the figure includes its teardown.
        QBENCHMARK
        {
            quorlLib library(windows);
        }
    }

    void rebuild_data()
    {
        QTest::addColumn<bool>("mbsOn");
        QTest::addColumn<bool>("einOn");
        QTest::newRow("both on") << true << true;
        QTest::newRow("MBS off") << false << true;
        QTest::newRow("both off") << false << false;
    }

    void rebuild()
    {
        QFETCH(bool, mbsOn);
        QFETCH(bool, einOn);
        NoWindows windows;
        quorlLib library(windows);
        // Set once before the loop, so every pass rebuilds with the same two flags of its row.
        library.searchMBS = mbsOn;
        library.searchEin = einOn;
        QBENCHMARK
        {
            library.buildWordList();
        }
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text : {"a", "json", "zzz", "Desktop"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }

    void search()
    {
        QFETCH(QString, text);
        NoWindows windows;
        quorlLib library(windows);
        // Every pass searches the same built library with one row's text.
        QBENCHMARK
        {
            library.searchChar(text);
        }
    }
};

// No application object is made, so the library is built and searched without one.
QTEST_APPLESS_MAIN(BenchLibrary)
#include "BenchLibrary.moc"
