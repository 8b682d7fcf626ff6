// Time from choosing a name to its local page loaded in the viewer of a program already running,
// the viewer module's load included. Usage: viewer_quorl PAGE.html
#include "BenchProbe.h"
#include "LoadWatch.h"
#include "quorlLib.h"
#include "WindowRegistry.h"
#include "WinQuorl.h"

#include <QElapsedTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QUrl page = BenchProbe::pageArgument(argc, argv);
    if (page.isEmpty())
        return 2;

    std::unique_ptr<quorlLib> pelk;
    WindowRegistry windows(pelk);
    pelk = std::make_unique<quorlLib>(windows);
    windows.mainWindow()->show();

    QElapsedTimer clock;
    std::unique_ptr<LoadWatch> watch;
    QTimer::singleShot(300, [&] {
        clock.start();
        pelk->wLink = page.toString();
        pelk->displayDoc();
        BenchProbe::whenOpen(QStringLiteral("WinDoc"), [&](QWidget *viewer) {
            QObject *view = viewer->findChild<QObject *>(QStringLiteral("Docviewer"));
            watch = std::make_unique<LoadWatch>(view, page, [&] {
                std::printf("load_ms %.1f\n", clock.nsecsElapsed() / 1e6);
                QCoreApplication::quit();
            });
        });
    });
    return app.exec();
}
