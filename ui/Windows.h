#pragma once

#include "LibraryFront.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPluginLoader;
class ViewerModule;
class WinQuorl;
class quorlLib;
class winPref;

// The program's windows, each with at most one open instance: the first use after start, or after
// the window was closed, makes it; later uses return the open one. The library reaches the windows
// through this object, and the windows reach the library through `pelk`, which holds nothing
// until the build is done.
class Windows final : public LibraryFront
{
public:
    // `viewerModule` replaces the viewer module loaded from disk (tests).
    explicit Windows(const std::unique_ptr<quorlLib> &pelk, ViewerModule *viewerModule = nullptr);
    ~Windows() override;

    quorlLib &pelk() const { return *m_pelk; }

    WinQuorl *mainWindow();
    winPref *preferencesWindow();
    QWidget *viewerWindow();

    // The open instances, or null; these make nothing.
    winPref *openPreferencesWindow() const;
    QWidget *openViewerWindow() const { return m_viewer; }
    bool viewerModuleLoaded() const { return m_viewerModule != nullptr; }

    void showResults(const QStringList &names) override;
    void showInViewer() override;
    void openInBrowser(const QString &address) override;

private:
    ViewerModule *viewerModule();

    const std::unique_ptr<quorlLib> &m_pelk;
    ViewerModule *m_viewerModule;
    std::unique_ptr<QPluginLoader> m_loader;
    QPointer<WinQuorl> m_main;
    QPointer<winPref> m_preferences;
    QPointer<QWidget> m_viewer;
};
