// The yardstick for start-up: a bare Qt Widgets window with a search field and one list of the
// same number of names, sorted the same way, ending as soon as it has painted.
#include "BenchProbe.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QRandomGenerator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchProbe::WhenPainted probe(QStringLiteral("Bare"), BenchProbe::reportFirstPaint);

    QStringList names;
    QRandomGenerator random(1);
    for (int i = 0; i < 3704; ++i)
        names << QStringLiteral("Name%1MBS").arg(random.bounded(1000000));
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    QMainWindow window;
    window.setObjectName(QStringLiteral("Bare"));
    auto *content = new QWidget;
    auto *field = new QLineEdit(content);
    field->setGeometry(24, 0, 155, 32);
    auto *list = new QListWidget(content);
    list->setGeometry(0, 32, 185, 312);
    window.setCentralWidget(content);
    window.resize(186, 344);
    window.show();
    return app.exec();
}
