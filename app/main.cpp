#include "App.h"

int main(int argc, char **argv)
{
    // The viewer module brings the web engine in after the application exists, which needs this.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    App app(argc, argv);
    return app.exec();
}
