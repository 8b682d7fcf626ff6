// The yardstick for the first use: a bare program that shows a web view with the same local page
// at start, so it pays for the web engine at start where quorl pays on first use; the clock stops
// when the page has loaded. Usage: firstuse_bare PAGE.html
#include "BenchProbe.h"
#include "LoadWatch.h"

#include <QWebEngineView>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QUrl page = BenchProbe::pageArgument(argc, argv);
    if (page.isEmpty())
        return 2;

    QWebEngineView view;
    view.setObjectName(QStringLiteral("Docviewer"));
    view.resize(628, 774);
    LoadWatch watch(&view, page, [] {
        const double ms = BenchProbe::msSinceLaunch();
        std::printf("load_ms %.1f\n", ms);
        QCoreApplication::quit();
    });
    view.show();
    view.load(page);
    return app.exec();
}
