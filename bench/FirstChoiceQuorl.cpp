// The first choice after typing, as users meet it: the program starts, "Abs" is typed a letter each
// 150 ms, the user pauses for a second and a half, then chooses the name; the clock runs from the
// choice until the name's local page has loaded in the viewer. Also how late each letter was taken
// up. The build's language reference folder must hold PAGE.html as the page of "Abs".
// Usage: firstchoice_quorl PAGE.html
#include "App.h"
#include "BenchProbe.h"
#include "LoadWatch.h"
#include "Typist.h"

#include <QLineEdit>
#include <QListWidget>

#include <memory>

using namespace std::chrono_literals;

int main(int argc, char **argv)
{
    App app(argc, argv);
    const QUrl page = BenchProbe::pageArgument(argc, argv);
    if (page.isEmpty())
        return 2;

    const QString chosenName = QStringLiteral("Abs");
    std::unique_ptr<Typist> typist;
    std::unique_ptr<LoadWatch> watch;
    BenchProbe::WhenPainted probe(QStringLiteral("WinQuorl"), [&](QWidget *main) {
        auto *results = main->findChild<QListWidget *>(QStringLiteral("languageList"));
        typist = std::make_unique<Typist>(
            main->findChild<QLineEdit *>(QStringLiteral("SearchField1")), chosenName, 150ms, 1500ms, [&, results] {
                if (results->count() == 0 || results->item(0)->text() != chosenName) {
                    std::fprintf(stderr, "the search did not offer the name first\n");
                    QCoreApplication::exit(1);
                    return;
                }
                results->setCurrentRow(0);
                BenchProbe::whenOpen(QStringLiteral("WinDoc"), [&](QWidget *viewer) {
                    watch = std::make_unique<LoadWatch>(
                        viewer->findChild<QObject *>(QStringLiteral("Docviewer")), page, [&] {
                            std::printf("choice_ms %.1f\n", Typist::ms(Typist::Clock::now() - typist->chosen()));
                            typist->report();
                            QCoreApplication::quit();
                        });
                });
            });
        typist->start();
    });
    return app.exec();
}
