#include "HandOffGate.h"

#include <QTest>

using namespace std::chrono_literals;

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

    void aPageShownAfterThePressUsesItUp()
    {
        const auto start = HandOffGate::Clock::now();
        HandOffGate gate;
        gate.press(start);
        gate.close();
        QVERIFY(!gate.take(start + 10ms));
        gate.press(start + 20ms);
        QVERIFY(gate.take(start + 30ms));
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
            answers.append(gate.take(start + std::chrono::milliseconds(ask)));
        }
        QCOMPARE(answers, allowed);
    }
};

QTEST_GUILESS_MAIN(tst_HandOffGate)
#include "tst_HandOffGate.moc"
