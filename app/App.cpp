#include "App.h"

#include "Menu.h"
#include "WinQuorl.h"

#include <QDir>
#include <QIcon>
#include <QLoggingCategory>

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quorl"));
    setApplicationVersion(QStringLiteral("0.1.0"));
    // Names the installed quorl.desktop, which Wayland compositors take the icon and name from.
    setDesktopFileName(QStringLiteral("quorl"));
    // The web engine reports its set-up at the first page, some twenty lines that would bury the
    // program's own warnings, and pages write to their console (category js), the engine's own error
    // pages included: none of it is the program's. Rules from QT_LOGGING_CONF or QT_LOGGING_RULES
    // still turn them on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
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
