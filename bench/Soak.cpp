// Resident memory over a long scripted run: after a warm-up, measured at N and at 2N cycles of
// a busy user's actions, viewer included. Usage: soak [N] [PAGE.html...]
#include "BenchProbe.h"
#include "Session.h"
#include "UserSimulator.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 5000;
    QStringList pages;
    for (int i = 2; i < argc; ++i)
        pages << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])).toString();

    BrowserCatcher browser;
    Session session;
    UserSimulator user(session.windows, 1, pages);
    const auto run = [&](int n) {
        for (int i = 0; i < n; ++i)
            user.step();
        QTest::qWait(200);
        return BenchProbe::statusKiB("VmRSS");
    };
    const long warm = run(cycles / 2);
    const long first = run(cycles);
    const long second = run(cycles);
    std::printf("rss_kib warm %ld after_n %ld after_2n %ld growth_per_1000_cycles %.1f\n", warm, first, second,
                (second - first) * 1000.0 / cycles);
    return 0;
}
