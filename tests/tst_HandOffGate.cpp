#include "HandOffGate.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

const QUrl download(QStringLiteral("https://downloads.example.org/archive.zip"));

} // namespace

class tst_HandOffGate : public QObject
{
    Q_OBJECT

private slots:
    void oneHandOffPerPressShortlyAfterIt_data()
    {
        QTest::addColumn<QList<int>>("presses"); // milliseconds from the start
        QTest::addColumn<QList<int>>("asks");
        QTest::addColumn<QList<bool>>("allowed");
        QTest::newRow("no press") << QList<int>{} << QList<int>{0, 100} << QList<bool>{false, false};
        QTest::newRow("right after a press") << QList<int>{0} << QList<int>{10} << QList<bool>{true};
        QTest::newRow("at the end of the window") << QList<int>{0} << QList<int>{3000} << QList<bool>{true};
        QTest::newRow("too late") << QList<int>{0} << QList<int>{3001} << QList<bool>{false};
        QTest::newRow("twice for one press") << QList<int>{0} << QList<int>{10, 20} << QList<bool>{true, false};
        QTest::newRow("a refusal uses the press up")
            << QList<int>{0} << QList<int>{5000, 5010} << QList<bool>{false, false};
        QTest::newRow("each press again") << QList<int>{0, 100} << QList<int>{50, 150} << QList<bool>{true, true};
    }

    void oneHandOffPerPressShortlyAfterIt()
    {
        QFETCH(QList<int>, presses);
        QFETCH(QList<int>, asks);
        QFETCH(QList<bool>, allowed);
        const auto start = HandOffGate::Clock::now();
        HandOffGate gate;
        QList<bool> answers;
        // Presses and asks in time order; at equal times the press comes first.
        qsizetype press = 0;
        for (const int ask : asks) {
            while (press < presses.size() && presses[press] <= ask)
                gate.press(start + std::chrono::milliseconds(presses[press++]));
            answers.append(gate.take(download, start + std::chrono::milliseconds(ask)));
        }
        QCOMPARE(answers, allowed);
    }

    void aPageShownAfterThePressUsesItUp()
    {
        const auto start = HandOffGate::Clock::now();
        HandOffGate gate;
        gate.press(start);
        gate.shown();
        QVERIFY(!gate.take(download, start + 10ms));
        gate.press(start + 20ms);
        QVERIFY(gate.take(download, start + 30ms));
    }

    // What the user does and what pages ask, one step a line: "TIME press", "TIME key K",
    // "TIME repeat K" (marked as a repeat), "TIME release K", "TIME choose ADDRESS",
    // "TIME shown" (another document), "TIME answered" (the chosen load showed a document or failed),
    // "TIME take ADDRESS". Times in milliseconds from the start.
    void whatLetsAHandOffThrough_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("answers"); // of the takes, in order
        const QString d = download.toString();
        const QString other = QStringLiteral("https://elsewhere.example.org/other.zip");
        QTest::newRow("a chosen download") << QStringList{"0 choose " + d, "3000 take " + d} << QList<bool>{true};
        QTest::newRow("a chosen download too late")
            << QStringList{"0 choose " + d, "3001 take " + d} << QList<bool>{false};
        QTest::newRow("a chosen download, once")
            << QStringList{"0 choose " + d, "10 take " + d, "20 take " + d} << QList<bool>{true, false};
        QTest::newRow("a chosen address with a fragment")
            << QStringList{"0 choose " + d + "#part", "10 take " + d} << QList<bool>{true};
        QTest::newRow("another download after a choice")
            << QStringList{"0 choose " + d, "10 take " + other, "20 take " + d} << QList<bool>{false, true};
        QTest::newRow("a choice spends the press on the page before")
            << QStringList{"0 press", "10 choose " + d, "20 take " + other} << QList<bool>{false};
        // The page shown for the choice (a redirect's, say) sending the view back to the chosen address.
        QTest::newRow("a page shown for the choice ends it")
            << QStringList{"0 choose " + d, "10 answered", "20 take " + d} << QList<bool>{false};
        QTest::newRow("the page before changing its address keeps the choice")
            << QStringList{"0 choose " + d, "10 shown", "20 take " + d} << QList<bool>{true};
        QTest::newRow("a key press") << QStringList{"0 key 16777237", "10 take " + other} << QList<bool>{true};
        QTest::newRow("a held key marked as repeating")
            << QStringList{"0 key 16777237",    "10 take " + other,    "600 repeat 16777237",
                           "610 take " + other, "640 repeat 16777237", "650 take " + other}
            << QList<bool>{true, false, false};
        QTest::newRow("a held key unmarked, released just before")
            << QStringList{"0 key 16777237",    "10 take " + other,     "600 release 16777237", "601 key 16777237",
                           "610 take " + other, "640 release 16777237", "699 key 16777237",     "700 take " + other}
            << QList<bool>{true, false, false};
        QTest::newRow("the same key again after a pause")
            << QStringList{"0 key 65", "10 take " + other, "50 release 65", "150 key 65", "160 take " + other}
            << QList<bool>{true, true};
        QTest::newRow("another key right after a release")
            << QStringList{"0 key 65", "10 take " + other, "50 release 65", "60 key 66", "70 take " + other}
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
                gate.choose(QUrl(words[2]), at);
            else if (act == QLatin1String("shown"))
                gate.shown();
            else if (act == QLatin1String("answered"))
                gate.choiceAnswered();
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
