// Preloaded into the real program (LD_PRELOAD), any build of it, to tell how late it takes up the
// input that reaches it from the X server. Adds to the file QUORL_PROBE_OUT names, a line each:
//   late MS       a letter typed into the search field: from its key's X time to the field's text
//                 changing
//   press MS      a mouse press: from its X time to its delivery
//   choice MS     from the press that chose a name to its page loaded in the viewer
//   stall MS AT   the program's thread did not come back to its event loop for MS (over 20 ms),
//                 ending AT ms after the program's start
#include "LetterLateness.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

class InputProbe final : public QObject
{
    Q_OBJECT

public:
    InputProbe()
        : m_out(std::fopen(qgetenv("QUORL_PROBE_OUT").constData(), "a"))
        , m_start(LetterLateness::monotonicMs())
    {
        if (!m_out)
            return;
        setbuf(m_out, nullptr);
        qApp->installEventFilter(this);
        m_watch.setTimerType(Qt::PreciseTimer);
        m_watch.setInterval(2);
        m_last = LetterLateness::monotonicMs();
        connect(&m_watch, &QTimer::timeout, this, [this] {
            const double now = LetterLateness::monotonicMs();
            if (now - m_last > 20)
                std::fprintf(m_out, "stall %.1f %.1f\n", now - m_last, now - m_start);
            m_last = now;
            watchViewer();
        });
        m_watch.start();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && !m_letters) {
            auto *field = qobject_cast<QLineEdit *>(watched);
            if (field && field->objectName() == QLatin1String("SearchField1")) {
                m_letters = std::make_unique<LetterLateness>(
                    field, [this](double late) { std::fprintf(m_out, "late %.1f\n", late); });
                // The first key counts too.
                m_letters->eventFilter(field, event);
            }
        } else if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
                   && static_cast<QWidget *>(watched)->window()->objectName() == QLatin1String("WinQuorl")) {
            const quint64 time = static_cast<QMouseEvent *>(event)->timestamp();
            if (time != m_pressTime) {
                m_pressTime = time;
                m_pageTimed = false;
                std::fprintf(m_out, "press %.1f\n", LetterLateness::sinceXTime(time));
            }
        }
        return false;
    }

private slots:
    void loaded(bool ok)
    {
        const QUrl shown = m_view ? m_view->property("url").toUrl() : QUrl();
        if (!ok || m_pageTimed || !m_pressTime || shown.scheme() == QLatin1String("about"))
            return;
        m_pageTimed = true;
        std::fprintf(m_out, "choice %.1f\n", LetterLateness::sinceXTime(m_pressTime));
    }

private:
    // Connects to the viewer's view once there is one. By the signal's name: the program maps the
    // web engine only with its viewer module.
    void watchViewer()
    {
        if (m_view || !m_pressTime)
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("WinDoc"))
                continue;
            m_view = window->findChild<QObject *>(QStringLiteral("Docviewer"));
            if (m_view)
                connect(m_view, SIGNAL(loadFinished(bool)), this, SLOT(loaded(bool)));
        }
    }

    std::FILE *m_out;
    const double m_start;
    double m_last = 0;
    QTimer m_watch;
    std::unique_ptr<LetterLateness> m_letters;
    quint64 m_pressTime = 0;
    bool m_pageTimed = false;
    QPointer<QObject> m_view;
};

void start()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && qEnvironmentVariableIsSet("QUORL_PROBE_OUT"))
        new InputProbe;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)

#include "InputProbe.moc"
