// The program as users start it, ending as soon as its main window has painted.
#include "App.h"
#include "BenchProbe.h"

int main(int argc, char **argv)
{
    App app(argc, argv);
    BenchProbe::WhenPainted probe(QStringLiteral("WinQuorl"), BenchProbe::reportFirstPaint);
    return app.exec();
}
