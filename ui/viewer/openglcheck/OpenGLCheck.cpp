// quorl-opengl-check: tells, in a process of its own, whether the program can make an OpenGL context
// off its GUI thread here. The program readies the viewer's context that way while the user types
// only where this says it can: where making one fails, Qt and the OpenGL driver say so on standard
// error, which the program leaves to the first chosen page, as it tries the context there anyway.
// Run with the program's platform (-platform NAME); exit status 0: it can.
#include <QGuiApplication>
#include <QOpenGLContext>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QOpenGLContext context;
    const bool can = QOpenGLContext::supportsThreadedOpenGL() && context.create();
    // Ends without taking Qt and the driver down again: the answer is all this process is for.
    std::fflush(nullptr);
    _exit(can ? 0 : 1);
}
