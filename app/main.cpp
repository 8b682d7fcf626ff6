#include "App.h"
#include "EngineFlags.h"

#include <vector>

int main(int argc, char **argv)
{
    // Before the application object, whose arguments the web engine reads when the first page
    // starts it.
    QByteArrayList arguments(argv, argv + argc);
    std::optional<QByteArray> engineFlags;
    if (qEnvironmentVariableIsSet(EngineFlags::variable))
        engineFlags = qgetenv(EngineFlags::variable);
    EngineFlags::quietenLog(arguments, engineFlags);
    if (engineFlags)
        qputenv(EngineFlags::variable, *engineFlags);
    std::vector<char *> pointers;
    for (QByteArray &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int count = int(arguments.size());

    App app(count, pointers.data());
    return app.exec();
}
