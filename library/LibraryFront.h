#pragma once

#include <QString>
#include <QStringList>

// What the link library needs of the windows. The UI layer implements it; tests record it.
class LibraryFront
{
public:
    virtual ~LibraryFront() = default;

    // Replaces the rows of the main window's results list (making the window if none is open).
    virtual void showResults(const QStringList &names) = 0;
    // Shows the viewer window (making it if none is open) and has it load the library's wLink.
    virtual void showInViewer() = 0;
    virtual void openInBrowser(const QString &address) = 0;
};
