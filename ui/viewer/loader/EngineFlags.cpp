/*
 * Finds the web engine's flags the way Qt WebEngine does and adds a quiet log level to them unless
 * the user's flags already set one. read() splits the environment variable's value when it is set,
 * and otherwise takes the program's arguments after the marker. has() looks for a switch in the
 * flags read. quietenLog() converts the byte arguments to strings, asks read() and has(), and only
 * then edits the lists it was given.
 */
#include "EngineFlags.h"

#include <utility>

namespace {

// QTWEBENGINE_CHROMIUM_FLAGS split as Qt WebEngine splits it: at spaces, runs of them counting as
// one; a double quote starts or ends a part in which spaces belong to the argument, and is dropped.
// Nothing else separates, a tab included.
QStringList splitAsQtDoes(const QString &flags)
{
    QStringList arguments;
    QString argument;
    // Lets a quoted empty part count as an argument: `a "" b` gives "a", "", "b".
    bool started = false;
    bool quoted = false;
    for (const QChar c : flags) {
        if (c == u'"') {
            quoted = !quoted;
            started = true;
        } else if (c == u' ' && !quoted) {
            if (started)
                arguments.append(std::exchange(argument, QString()));
            started = false;
        } else {
            argument += c;
            started = true;
        }
    }
    if (!argument.isEmpty())
        arguments.append(argument);
    return arguments;
}

} // namespace

QStringList EngineFlags::read(const QStringList &programArguments, const std::optional<QString> &flagsVariable)
{
    if (flagsVariable)
        return splitAsQtDoes(*flagsVariable);
    const qsizetype mark = programArguments.indexOf(QLatin1String(marker));
    // For example, ["prog", "--webEngineArgs", "--x"] gives ["--x"]; a marker in last place gives
    // an empty list.
    return mark < 0 ? QStringList() : programArguments.mid(mark + 1);
}

QStringList EngineFlags::read(const QStringList &programArguments)
{
    return read(programArguments,
                qEnvironmentVariableIsSet(variable) ? std::optional(qEnvironmentVariable(variable)) : std::nullopt);
}

bool EngineFlags::has(const QStringList &flags, QLatin1String name)
{
    for (const QString &flag : flags) {
        if (flag == QLatin1String("--"))
            return false;
        // "--log-level=3" gives prefix 2 and '=' at 11, so the name compared is mid(2, 9),
        // "log-level". A lone "-" or a word with no dash is not a switch.
        const qsizetype prefix = flag.startsWith(QLatin1String("--")) ? 2 : flag.startsWith(u'-') ? 1 : 0;
        if (prefix == 0 || prefix == flag.size())
            continue;
        const qsizetype value = flag.indexOf(u'=');
        if (QStringView(flag).mid(prefix, value < 0 ? -1 : value - prefix) == name)
            return true;
    }
    return false;
}

void EngineFlags::quietenLog(QByteArrayList &programArguments, std::optional<QByteArray> &flagsVariable)
{
    // Without even the program's name, Qt WebEngine refuses to start at all.
    if (programArguments.isEmpty())
        return;
    QStringList arguments;
    for (const QByteArray &argument : std::as_const(programArguments))
        arguments.append(QString::fromLocal8Bit(argument));
    const QStringList flags
        = read(arguments, flagsVariable ? std::optional(QString::fromLocal8Bit(*flagsVariable)) : std::nullopt);
    if (has(flags, QLatin1String("log-level")) || has(flags, QLatin1String("enable-logging")))
        return;
    if (flagsVariable) {
        *flagsVariable = QByteArray(quietLog) + ' ' + *flagsVariable;
        return;
    }
    const qsizetype mark = programArguments.indexOf(marker);
    // For example, ["prog"] becomes ["prog", "--webEngineArgs", "--log-level=3"].
    if (mark < 0)
        programArguments << marker << quietLog;
    else
        programArguments.insert(mark + 1, quietLog);
}
