#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <cstdio>
#include <functional>

// Calls `then` once a web view has loaded `page`, a local page known by its file name: the viewer
// serves local pages under an address of its own. The view is reached through its signal's name, so
// a program that gets the web engine only from the viewer module need not link it. Failed loads are
// passed over: a newer load of the same page cancels one still under way. Ends the program with
// an error if the page has not loaded within a minute.
class LoadWatch final : public QObject
{
    Q_OBJECT

public:
    LoadWatch(QObject *view, QUrl page, std::function<void()> then)
        : m_view(view)
        , m_page(std::move(page))
        , m_then(std::move(then))
    {
        connect(view, SIGNAL(loadFinished(bool)), this, SLOT(finished(bool)));
        QTimer::singleShot(60000, this, [this] {
            std::fprintf(stderr, "%s did not load\n", qPrintable(m_page.toString()));
            QCoreApplication::exit(1);
        });
    }

private slots:
    void finished(bool ok)
    {
        if (!ok)
            return;
        const QUrl shown = m_view->property("url").toUrl();
        if (shown.fileName() != m_page.fileName()) {
            std::fprintf(stderr, "loaded %s instead of %s\n", qPrintable(shown.toString()),
                         qPrintable(m_page.toString()));
            QCoreApplication::exit(1);
            return;
        }
        disconnect(m_view, nullptr, this, nullptr);
        m_then();
    }

private:
    QObject *m_view;
    QUrl m_page;
    std::function<void()> m_then;
};
