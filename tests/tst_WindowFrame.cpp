#include "LineControl.h"
#include "Session.h"
#include "TestSupport.h"
#include "WebEngineTestMain.h"
#include "winPref.h"
#include "WinQuorl.h"

#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QtMath>

#include <optional>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput());
}

QList<int> numbers(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    QList<int> found;
    for (const QRegularExpressionMatch &match : number.globalMatch(text))
        found << match.captured().toInt();
    return found;
}

int field(const QString &text, const char *name)
{
    const QRegularExpression line(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)"));
    return line.match(text).captured(1).toInt();
}

// The area the window manager leaves to windows, as it tells the X server, in the screen's pixels.
QRect workArea()
{
    const QString property = run(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"});
    const QList<int> area = numbers(property.section(QLatin1Char('='), 1));
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

// A window and the frame the window manager drew round it, as the X server has them, in the
// screen's pixels; nothing until the window manager has framed the window.
struct Framed {
    QRect client;
    QRect frame;
};

std::optional<Framed> framed(QWidget *window)
{
    const QString id = QString::number(window->winId());
    const QList<int> extents
        = numbers(run(QStringLiteral("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"}).section(QLatin1Char('='), 1));
    if (extents.size() != 4)
        return std::nullopt;
    const QString info = run(QStringLiteral("xwininfo"), {"-id", id});
    const QRect client(field(info, "Absolute upper-left X"), field(info, "Absolute upper-left Y"), field(info, "Width"),
                       field(info, "Height"));
    // _NET_FRAME_EXTENTS lists left, right, top, bottom.
    return Framed{client, client.adjusted(-extents[0], -extents[2], extents[1], extents[3])};
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

// Every window's whole frame, title bar included, lies inside the screen's available area, on a
// small screen and on scaled ones, under a window manager; and the preferences window's separator
// lines cross it whole. Measured by the X server, not by Qt.
class tst_WindowFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<Session> session;

    enum class Opening { Main, Widened, WidenedAtTheRightEdge, Preferences, Viewer };

    qreal ratio() const { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

    // How far, in the screen's pixels, Qt's rounding to whole logical pixels may shift an edge.
    int slack() const { return qCeil(3 * ratio()); }

    // What the test found wrong with the window's frame; empty when it fits as it should.
    // `stored` is the window's size in logical pixels; a left edge of `keptLeft`, in the screen's
    // pixels, is kept where the frame fits, else the frame ends at the area's right edge.
    QString misfit(QWidget *window, QSize stored, std::optional<int> keptLeft = std::nullopt) const
    {
        const std::optional<Framed> measured = framed(window);
        if (!measured)
            return QStringLiteral("not framed yet");
        const auto [client, frame] = *measured;
        const QRect area = workArea();
        const QString where = describe(frame) + QStringLiteral(" in ") + describe(area) + QStringLiteral(": ");
        if (!area.contains(frame))
            return where + QStringLiteral("the frame leaves the available area");

        // At a fractional scale, a logical size has no exact size in the screen's pixels.
        const int exact = ratio() == qFloor(ratio()) ? 0 : qCeil(ratio());
        const QSize wanted = (QSizeF(stored) * ratio()).toSize();
        const struct {
            int want, have, outer, room;
        } axes[] = {{wanted.width(), client.width(), frame.width(), area.width()},
                    {wanted.height(), client.height(), frame.height(), area.height()}};
        for (const auto &axis : axes) {
            const bool fits = axis.want + (axis.outer - axis.have) <= axis.room;
            if (fits && qAbs(axis.have - axis.want) > exact)
                return where + QStringLiteral("a stored size that fits is not kept");
            if (!fits && axis.room - axis.outer > slack())
                return where + QStringLiteral("a window larger than the area is not made as large as it allows");
        }

        if (keptLeft) {
            const int left = qMin(*keptLeft, area.x() + area.width() - frame.width());
            if (qAbs(frame.x() - left) > slack())
                return where + QStringLiteral("the left edge moved by more than it must, from %1").arg(*keptLeft);
            return {};
        }
        const int horizontalGap = (frame.left() - area.left()) - (area.right() - frame.right());
        const int verticalGap = (frame.top() - area.top()) - (area.bottom() - frame.bottom());
        if (qAbs(horizontalGap) > slack() || qAbs(verticalGap) > slack())
            return where + QStringLiteral("not centred");
        return {};
    }

    // What the test found wrong with a separator line as the X server shows its window: the line's
    // rows must be dark in every column, from the window's left edge to its right one, and be as
    // many as one pixel takes at this scale. Empty when the line is whole.
    QString brokenLine(QWidget *window, QWidget *line) const
    {
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        const int top = qMax(0, qFloor((line->y() - 1) * ratio()));
        const int bottom = qMin(shown.height(), qCeil((line->geometry().bottom() + 2) * ratio()));
        const auto darkRows = [&](int x) {
            QList<int> rows;
            for (int y = top; y < bottom; ++y)
                if (qGray(shown.pixel(x, y)) < 128)
                    rows << y;
            return rows;
        };
        const auto describeRows = [](const QList<int> &rows) {
            QStringList names;
            for (int y : rows)
                names << QString::number(y);
            return QStringLiteral("[%1]").arg(names.join(QLatin1Char(' ')));
        };
        const QList<int> first = darkRows(0);
        if (first.size() < qFloor(ratio()) || first.size() > qCeil(ratio())
            || (!first.isEmpty() && first.last() - first.first() != first.size() - 1))
            return QStringLiteral("at the left edge dark rows %1, not one pixel").arg(describeRows(first));
        for (int x = 1; x < shown.width(); ++x) {
            const QList<int> rows = darkRows(x);
            if (rows != first)
                return QStringLiteral("dark rows %1 in column %2 of %3, %4 at the left edge")
                    .arg(describeRows(rows))
                    .arg(x)
                    .arg(shown.width())
                    .arg(describeRows(first));
        }
        return {};
    }

    WinQuorl *mainWindow()
    {
        WinQuorl *main = session->windows.mainWindow();
        return QTest::qWaitForWindowExposed(main) ? main : nullptr;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !workArea().isValid())
            QSKIP("needs an X server with a window manager");
    }

    void init() { session = std::make_unique<Session>(); }

    void cleanup() { session.reset(); }

    void theWholeFrameLiesInsideTheScreen_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::newRow("main window") << Opening::Main;
        QTest::newRow("main window widened") << Opening::Widened;
        QTest::newRow("main window widened at the right edge") << Opening::WidenedAtTheRightEdge;
        QTest::newRow("preferences window") << Opening::Preferences;
        QTest::newRow("viewer window") << Opening::Viewer;
    }

    void theWholeFrameLiesInsideTheScreen()
    {
        QFETCH(Opening, opening);
        WinQuorl *main = mainWindow();
        QVERIFY(main);
        const QSize mainSize(186, 344 + main->menuBar()->height());
        QTRY_VERIFY2(misfit(main, mainSize).isEmpty(), qPrintable(misfit(main, mainSize)));

        switch (opening) {
        case Opening::Main:
            break;
        case Opening::WidenedAtTheRightEdge: {
            // Its frame's right edge on the area's right edge: widening must move it left.
            const QRect area = workArea();
            const int frameWidth = framed(main)->frame.width();
            main->move(qFloor((area.x() + area.width() - frameWidth) / ratio()), main->frameGeometry().y());
            QTRY_VERIFY(area.right() - framed(main)->frame.right() <= slack());
            Q_FALLTHROUGH();
        }
        case Opening::Widened: {
            const int left = framed(main)->frame.x();
            QTest::mouseClick(main->Label1(), Qt::LeftButton);
            const QSize widened(506, mainSize.height());
            QTRY_VERIFY2(misfit(main, widened, left).isEmpty(), qPrintable(misfit(main, widened, left)));
            break;
        }
        case Opening::Preferences: {
            main->PrefBut()->click();
            winPref *preferences = session->windows.preferencesWindow();
            QVERIFY(QTest::qWaitForWindowExposed(preferences));
            QTRY_VERIFY2(misfit(preferences, {312, 313}).isEmpty(), qPrintable(misfit(preferences, {312, 313})));
            break;
        }
        case Opening::Viewer: {
            session->pelk->wLink = TestSupport::fixture(QStringLiteral("page.html"));
            session->pelk->displayDoc();
            QTRY_VERIFY_WITH_TIMEOUT(session->windows.openViewerWindow(), 30000);
            QWidget *viewer = session->windows.openViewerWindow();
            QVERIFY(QTest::qWaitForWindowExposed(viewer));
            QTRY_VERIFY2(misfit(viewer, {628, 774}).isEmpty(), qPrintable(misfit(viewer, {628, 774})));
            break;
        }
        }
    }

    // Both reach past the window's edges, one falling by a pixel along its length.
    void separatorLinesCrossThePreferencesWindowWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Line1") << "Line1";
        QTest::newRow("Line2") << "Line2";
    }

    void separatorLinesCrossThePreferencesWindowWhole()
    {
        QFETCH(QString, name);
        WinQuorl *main = mainWindow();
        QVERIFY(main);
        main->PrefBut()->click();
        winPref *preferences = session->windows.preferencesWindow();
        QVERIFY(QTest::qWaitForWindowExposed(preferences));
        auto *line = preferences->findChild<LineControl *>(name);
        QVERIFY(line);
        QTRY_VERIFY2(brokenLine(preferences, line).isEmpty(), qPrintable(brokenLine(preferences, line)));
    }
};

WEBENGINE_TEST_MAIN(tst_WindowFrame)

#include "tst_WindowFrame.moc"
