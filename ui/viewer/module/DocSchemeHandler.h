#pragma once

#include "DocFolders.h"

#include <QThreadPool>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// Serves the local documentation folders to the viewer's pages: files inside a folder, and
// nothing else.
class DocSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocSchemeHandler)

public:
    // Makes the scheme known to the web engine; before the engine's first page only.
    static void registerScheme();
    // The profile's handler, installed on first use.
    static DocSchemeHandler &of(QWebEngineProfile &profile, const QList<std::pair<QString, QString>> &folders);

    DocFolders &folders() { return m_folders; }

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    DocSchemeHandler(const QList<std::pair<QString, QString>> &folders, QObject *parent);

    DocFolders m_folders;
    QThreadPool m_typing; // reads and types files; when destroyed, waits for those under way
};
