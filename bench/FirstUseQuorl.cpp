// The whole first use, as users meet it: the program starts, and once its main window has painted
// a name is typed into the search and chosen from the results; the clock stops when the name's
// local page has loaded in the viewer. The build's Einhugur folder must hold PAGE.html as the
// page of "JSONDocument". Usage: firstuse_quorl PAGE.html
#include "App.h"
#include "BenchProbe.h"
#include "LoadWatch.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

namespace {

const QString chosenName = QStringLiteral("JSONDocument");

// Key by key, so that the search runs on each keystroke as it does for a user.
void type(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::sendEvent(field, &release);
    }
}

void fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    QCoreApplication::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    const QUrl page = BenchProbe::pageArgument(argc, argv);
    if (page.isEmpty())
        return 2;

    std::unique_ptr<LoadWatch> watch;
    BenchProbe::WhenPainted probe(QStringLiteral("WinQuorl"), [&](QWidget *main) {
        type(main->findChild<QLineEdit *>(QStringLiteral("SearchField1")), chosenName);
        auto *results = main->findChild<QListWidget *>(QStringLiteral("languageList"));
        if (results->count() == 0 || results->item(0)->text() != chosenName) {
            fail("the search did not offer the name first");
            return;
        }
        results->setCurrentRow(0);
        BenchProbe::whenOpen(QStringLiteral("WinDoc"), [&](QWidget *viewer) {
            watch = std::make_unique<LoadWatch>(viewer->findChild<QObject *>(QStringLiteral("Docviewer")), page, [] {
                const double ms = BenchProbe::msSinceLaunch();
                std::printf("load_ms %.1f\n", ms);
                QCoreApplication::quit();
            });
        });
    });
    return app.exec();
}
