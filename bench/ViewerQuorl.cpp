// Time from choosing a name to its local page loaded in the viewer, the viewer module's load
// included. Usage: viewer_quorl PAGE.html
#include "BenchProbe.h"
#include "quorlLib.h"
#include "WindowRegistry.h"
#include "WinQuorl.h"

#include <QUrl>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString page = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])).toString();

    std::unique_ptr<quorlLib> pelk;
    WindowRegistry windows(pelk);
    pelk = std::make_unique<quorlLib>(windows);
    windows.mainWindow()->show();

    QElapsedTimer clock;
    QTimer::singleShot(300, [&] {
        clock.start();
        pelk->wLink = page;
        pelk->displayDoc();
        QObject *view = windows.openViewerWindow()->findChild<QObject *>(QStringLiteral("Docviewer"));
        QObject::connect(view, SIGNAL(loadFinished(bool)), &app, SLOT(quit()));
    });
    const int result = app.exec();
    std::printf("load_ms %.1f\n", clock.nsecsElapsed() / 1e6);
    return result;
}
