#include "App.h"

#include "Menu.h"
#include "WinQuorl.h"

#include <QDir>
#include <QIcon>

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quorl"));
    setApplicationVersion(QStringLiteral("0.1.0"));
    // Names the installed quorl.desktop, which Wayland compositors take the icon and name from.
    setDesktopFileName(QStringLiteral("quorl"));
    QIcon icon;
    for (const QFileInfo &file : QDir(QStringLiteral(":/icons")).entryInfoList())
        icon.addFile(file.filePath());
    setWindowIcon(icon);
    Menu::instance();
    QMetaObject::invokeMethod(this, &App::Event_Open, Qt::QueuedConnection);
}

void App::Event_Open()
{
    auto library = std::make_unique<quorlLib>(m_windows);
    pelk = std::move(library);
    WinQuorl *main = m_windows.mainWindow();
    main->show();
    main->raise();
    main->activateWindow();
}
