/*
 * Tests HandOffGate, which decides whether a download that a page asks for may be handed off. It
 * allows one take per user press, within a window of time after the press. Time points on
 * HandOffGate::Clock are passed in as offsets from a start, so nothing waits. Calls come in the
 * browser's order: a press or key event, then requested() when a page asks, then take(), which
 * answers and spends the allowance. choose(), choiceStopped() and choiceAnswered() cover a load
 * the user picked directly, and shown() marks a new document, which spends any press still
 * pending. whatLetsAHandOffThrough drives all of these from a small script of steps.
 */
#include "HandOffGate.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Most rows ask for and take this one address; only its match with take()'s argument matters.
const QUrl download(QStringLiteral("https://downloads.example.org/archive.zip"));

} // namespace

class tst_HandOffGate : public QObject
{
    Q_OBJECT

private slots:
    void oneHandOffPerPressShortlyAfterIt_data()
    {
        // Each row gives press times, the times a page asks for the download (taken at once), and
        // the expected answer for each take.
        QTest::addColumn<QList<int>>("presses"); // milliseconds from the start
        QTest::addColumn<QList<int>>("asks");    // the page asks for the download, and it comes at once
        QTest::addColumn<QList<bool>>("allowed");
        QTest::newRow("no press") << QList<int>{} << QList<int>{0, 100} << QList<bool>{false, false};
        QTest::newRow("right after a press") << QList<int>{0} << QList<int>{10} << QList<bool>{true};
        // The window includes its end: a press at 0 allows a take at 3000 ms but refuses one at
        // 3001 ms.
        QTest::newRow("at the end of the window") << QList<int>{0} << QList<int>{3000} << QList<bool>{true};
        QTest::newRow("too late") << QList<int>{0} << QList<int>{3001} << QList<bool>{false};
        QTest::newRow("twice for one press") << QList<int>{0} << QList<int>{10, 20} << QList<bool>{true, false};
        // A refused take still leaves no allowance for a second try.
        QTest::newRow("too late, and again") << QList<int>{0} << QList<int>{5000, 5010} << QList<bool>{false, false};
        // Each press gives its own take.
        QTest::newRow("each press again") << QList<int>{0, 100} << QList<int>{50, 150} << QList<bool>{true, true};
    }

    void oneHandOffPerPressShortlyAfterIt()
    {
        QFETCH(QList<int>, presses);
        QFETCH(QList<int>, asks);
        QFETCH(QList<bool>, allowed);
        // Every time is an offset from this one reading.
        const auto start = HandOffGate::Clock::now();
        HandOffGate gate;
        QList<bool> answers;
        // Presses and asks in time order; at equal times the press comes first.
        qsizetype press = 0;
        for (const int ask : asks) {
            // Using <= lets a press at the same time as an ask come first, as the comment above
            // says.
            while (press < presses.size() && presses[press] <= ask)
                gate.press(start + std::chrono::milliseconds(presses[press++]));
            gate.requested(download, start + std::chrono::milliseconds(ask));
            // take() at the same time as requested() models a download that arrives at once.
            answers.append(gate.take(download, start + std::chrono::milliseconds(ask)));
        }
        QCOMPARE(answers, allowed);
    }

    // shown() after the press spends it, so the take is refused. A new press then works again.
    void aPageShownAfterThePressUsesItUp()
    {
        const auto start = HandOffGate::Clock::now();
        HandOffGate gate;
        gate.press(start);
        gate.shown();
        gate.requested(download, start + 5ms);
        QVERIFY(!gate.take(download, start + 10ms));
        gate.press(start + 20ms);
        gate.requested(download, start + 25ms);
        QVERIFY(gate.take(download, start + 30ms));
    }

    // What the user does and what pages ask, one step a line: "TIME press", "TIME key K",
    // "TIME repeat K" (marked as a repeat), "TIME release K", "TIME choose", "TIME stopped ADDRESS"
    // (the chosen load ended there without a document), "TIME answered" (the chosen load showed a
    // document or failed), "TIME shown" (another document), "TIME asked ADDRESS" (the document shown
    // asked for it), "TIME take ADDRESS". Times in milliseconds from the start.
    void whatLetsAHandOffThrough_data()
    {
        // Each row gives the script and the expected answer of each take, in order.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("answers"); // of the takes, in order
        const QString d = download.toString();
        const QString other = QStringLiteral("https://elsewhere.example.org/other.zip");
        // A chosen load that stops on a download, without showing a document, lets that download
        // through once.
        QTest::newRow("a chosen download")
            << QStringList{"0 choose", "100 stopped " + d, "110 take " + d} << QList<bool>{true};
        // The window counts from the stop, not from the choice, so a stop at 6000 ms still lets
        // the take through 10 ms later.
        QTest::newRow("a chosen download from a slow site")
            << QStringList{"0 choose", "6000 stopped " + d, "6010 take " + d} << QList<bool>{true};
        // 3101 ms is 3001 ms after the stop, one past the window.
        QTest::newRow("a chosen download too late after its load stopped")
            << QStringList{"0 choose", "100 stopped " + d, "3101 take " + d} << QList<bool>{false};
        QTest::newRow("a chosen download, once")
            << QStringList{"0 choose", "5 stopped " + d, "10 take " + d, "20 take " + d} << QList<bool>{true, false};
        // The fragment on the stopped address does not prevent a match with the bare address.
        QTest::newRow("a chosen address with a fragment")
            << QStringList{"0 choose", "5 stopped " + d + "#part", "10 take " + d} << QList<bool>{true};
        // A take of another address is refused and does not spend the chosen one, which still goes
        // through at 20 ms.
        QTest::newRow("another download after a choice")
            << QStringList{"0 choose", "5 stopped " + d, "10 take " + other, "20 take " + d}
            << QList<bool>{false, true};
        // The page before downloading the chosen address while it loads.
        QTest::newRow("the chosen address before its load stopped")
            << QStringList{"0 choose", "10 take " + d, "20 take " + d} << QList<bool>{false, false};
        // The press went to the page already shown, so choosing leaves no allowance for that
        // page's download.
        QTest::newRow("a choice spends the press on the page before")
            << QStringList{"0 press", "5 asked " + other, "10 choose", "20 take " + other} << QList<bool>{false};
        // A choice that ends in a shown document or a failure grants nothing.
        QTest::newRow("a page shown for the choice ends it")
            << QStringList{"0 choose", "10 answered", "20 take " + d} << QList<bool>{false};
        QTest::newRow("a download asked after the press")
            << QStringList{"0 press", "10 asked " + other, "20 take " + other} << QList<bool>{true};
        // The ask must follow the press; an earlier ask does not use a later press.
        QTest::newRow("a download asked before the press")
            << QStringList{"0 asked " + other, "10 press", "20 take " + other} << QList<bool>{false};
        // A page asks for a slow download as it loads; the next page is shown and pressed on.
        QTest::newRow("a download asked by the page before")
            << QStringList{"0 asked " + other, "100 shown", "2500 press", "4000 take " + other} << QList<bool>{false};
        // A take with no ask before it is refused and does not spend the press, so the later ask
        // still goes through.
        QTest::newRow("a download of the page before leaves the press")
            << QStringList{"0 press", "5 take " + d, "10 asked " + other, "20 take " + other}
            << QList<bool>{false, true};
        QTest::newRow("a new document spends the press")
            << QStringList{"0 press", "5 shown", "10 asked " + other, "20 take " + other} << QList<bool>{false};
        QTest::newRow("a key press") << QStringList{"0 key 16777237", "5 asked " + other, "10 take " + other}
                                     << QList<bool>{true};
        // Repeats marked as such never count as presses.
        QTest::newRow("a held key marked as repeating")
            << QStringList{"0 key 16777237",      "5 asked " + other,   "10 take " + other,
                           "600 repeat 16777237", "605 asked " + other, "610 take " + other,
                           "640 repeat 16777237", "645 asked " + other, "650 take " + other}
            << QList<bool>{true, false, false};
        // A release followed by the same key 1 ms or 59 ms later is still taken as a held key and
        // grants nothing.
        QTest::newRow("a held key unmarked, released just before")
            << QStringList{"0 key 16777237",   "5 asked " + other,   "10 take " + other,  "600 release 16777237",
                           "601 key 16777237", "605 asked " + other, "610 take " + other, "640 release 16777237",
                           "699 key 16777237", "700 asked " + other, "705 take " + other}
            << QList<bool>{true, false, false};
        // After 100 ms without the key, pressing it again counts as a new press.
        QTest::newRow("the same key again after a pause")
            << QStringList{"0 key 65",   "5 asked " + other,   "10 take " + other, "50 release 65",
                           "150 key 65", "155 asked " + other, "160 take " + other}
            << QList<bool>{true, true};
        // A different key counts at once, even 10 ms after a release.
        QTest::newRow("another key right after a release")
            << QStringList{"0 key 65",  "5 asked " + other,  "10 take " + other, "50 release 65",
                           "60 key 66", "65 asked " + other, "70 take " + other}
            << QList<bool>{true, true};
    }

    void whatLetsAHandOffThrough()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, answers);
        const auto start = HandOffGate::Clock::now();
        HandOffGate gate;
        QList<bool> taken;
        for (const QString &step : std::as_const(steps)) {
            // Addresses contain no spaces, so a step splits into time, action and an optional key
            // code or address.
            const QStringList words = step.split(QLatin1Char(' '));
            const auto at = start + std::chrono::milliseconds(words[0].toInt());
            const QString &act = words[1];
            if (act == QLatin1String("press"))
                gate.press(at);
            else if (act == QLatin1String("key") || act == QLatin1String("repeat"))
                gate.keyPressed(words[2].toInt(), act == QLatin1String("repeat"), at);
            else if (act == QLatin1String("release"))
                gate.keyReleased(words[2].toInt(), at);
            else if (act == QLatin1String("choose"))
                gate.choose();
            else if (act == QLatin1String("stopped"))
                gate.choiceStopped(QUrl(words[2]), at);
            else if (act == QLatin1String("answered"))
                gate.choiceAnswered();
            else if (act == QLatin1String("shown"))
                gate.shown();
            else if (act == QLatin1String("asked"))
                gate.requested(QUrl(words[2]), at);
            else if (act == QLatin1String("take"))
                taken.append(gate.take(QUrl(words[2]), at));
            else
                QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
        }
        QCOMPARE(taken, answers);
    }
};

QTEST_GUILESS_MAIN(tst_HandOffGate)
#include "tst_HandOffGate.moc"
