#pragma once

#include "DocFolders.h"

#include <QThreadPool>
#include <QWebEngineUrlSchemeHandler>

#include <atomic>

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

    ~DocSchemeHandler() override;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    DocSchemeHandler(const QList<std::pair<QString, QString>> &folders, QObject *parent);

    // Opens, types and answers with the file at `path`, away from the windows, which answer meanwhile.
    void serve(QWebEngineUrlRequestJob *job, const QString &path);
    // `barring`: what this user may not read on the way to the file, or the file itself.
    static void failUnreadable(QWebEngineUrlRequestJob *job, const QString &barring);
    // The name the refusal log knows the asking page by.
    static QString pageAsking(const QWebEngineUrlRequestJob *job);

    DocFolders m_folders;
    std::atomic<bool> m_ending = false; // once set, no file is read any more
    // Files for the program's own loads, and for what pages ask; when destroyed, each waits for the
    // reads under way, which stop at their next step.
    QThreadPool m_chosen;
    QThreadPool m_asked;
};
