#pragma once

#include <QByteArrayList>
#include <QStringList>

#include <optional>

// The web engine's flags as Qt WebEngine 6.4 reads them when it starts: from
// QTWEBENGINE_CHROMIUM_FLAGS when that is set at all, which then replaces the program's own
// arguments, else from the program's arguments after an exact --webEngineArgs. Chromium reads them
// as its command line.
class EngineFlags final
{
public:
    static constexpr char variable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    static constexpr char marker[] = "--webEngineArgs";

    // The flags, from `flagsVariable` (the variable's value, nothing when it is not set) or from the
    // program's arguments.
    static QStringList read(const QStringList &programArguments, const std::optional<QString> &flagsVariable);
    // The same, with the variable of this process.
    static QStringList read(const QStringList &programArguments);
    // Whether Chromium reads the switch `name` among `flags`: "--name" or "-name", with or without
    // "=value"; a bare "--" ends the switches.
    static bool has(const QStringList &flags, QLatin1String name);

    // Chromium writes its own log lines from errors up to standard error in every build, from every
    // process of the engine (it hands its level to its helpers); at this level, only fatal ones.
    static constexpr char quietLog[] = "--log-level=3";
    // Adds quietLog to the flags where Qt reads them, unless the user's own set the level or ask for
    // the log (--log-level, --enable-logging): ahead of the variable's flags when it is set, else
    // first after the program's --webEngineArgs, which is added at the end where there is none.
    // Ahead of the user's flags, so that a bare "--" among them does not hide it.
    static void quietenLog(QByteArrayList &programArguments, std::optional<QByteArray> &flagsVariable);
};
