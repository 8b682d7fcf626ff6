// The yardstick for the viewer: a bare QWebEngineView made and loading the same local page in a
// program already running. Usage: viewer_bare PAGE.html
#include "BenchProbe.h"
#include "LoadWatch.h"

#include <QElapsedTimer>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QUrl page = BenchProbe::pageArgument(argc, argv);
    if (page.isEmpty())
        return 2;

    QWidget main;
    main.resize(186, 344);
    main.show();

    QElapsedTimer clock;
    std::unique_ptr<QWebEngineView> view;
    std::unique_ptr<LoadWatch> watch;
    QTimer::singleShot(300, [&] {
        clock.start();
        view = std::make_unique<QWebEngineView>();
        view->resize(628, 774);
        watch = std::make_unique<LoadWatch>(view.get(), page, [&] {
            std::printf("load_ms %.1f\n", clock.nsecsElapsed() / 1e6);
            QCoreApplication::quit();
        });
        view->show();
        view->load(page);
    });
    return app.exec();
}
