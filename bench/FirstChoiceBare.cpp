// The yardstick for the first choice after typing: a bare program that makes its web view at start,
// hidden until a page is chosen, as documentation browsers with a view of their own do. The same
// typing into a search field, the same pause; at the choice it shows the view and loads the page.
// Usage: firstchoice_bare PAGE.html
#include "BenchProbe.h"
#include "LoadWatch.h"
#include "Typist.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <memory>

using namespace std::chrono_literals;

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QUrl page = BenchProbe::pageArgument(argc, argv);
    if (page.isEmpty())
        return 2;

    QWidget main;
    main.setObjectName(QStringLiteral("WinQuorl"));
    main.resize(186, 344);
    auto *layout = new QVBoxLayout(&main);
    auto *field = new QLineEdit;
    auto *results = new QListWidget;
    layout->addWidget(field);
    layout->addWidget(results);
    QObject::connect(field, &QLineEdit::textChanged, results, [results](const QString &text) {
        results->clear();
        results->addItem(text);
    });

    // Made at start with its page, which starts the engine.
    QWebEngineView view;
    view.resize(628, 774);
    view.page();

    std::unique_ptr<Typist> typist;
    std::unique_ptr<LoadWatch> watch;
    BenchProbe::WhenPainted probe(QStringLiteral("WinQuorl"), [&](QWidget *) {
        typist = std::make_unique<Typist>(field, QStringLiteral("Abs"), 150ms, 1500ms, [&] {
            watch = std::make_unique<LoadWatch>(&view, page, [&] {
                std::printf("choice_ms %.1f\n", Typist::ms(Typist::Clock::now() - typist->chosen()));
                typist->report();
                QCoreApplication::quit();
            });
            view.show();
            view.load(page);
        });
        typist->start();
    });
    main.show();
    return app.exec();
}
