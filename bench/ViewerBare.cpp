// The yardstick for the viewer: a bare QWebEngineView made and loading the same local page.
// Usage: viewer_bare PAGE.html
#include "BenchProbe.h"

#include <QUrl>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QUrl page = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));

    QWidget main;
    main.resize(186, 344);
    main.show();

    QElapsedTimer clock;
    std::unique_ptr<QWebEngineView> view;
    QTimer::singleShot(300, [&] {
        clock.start();
        view = std::make_unique<QWebEngineView>();
        view->resize(628, 774);
        QObject::connect(view.get(), &QWebEngineView::loadFinished, &app, &QApplication::quit);
        view->show();
        view->load(page);
    });
    const int result = app.exec();
    std::printf("load_ms %.1f\n", clock.nsecsElapsed() / 1e6);
    return result;
}
