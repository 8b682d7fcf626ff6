// Turns the catalogue files into C++ constant tables.
//
// Usage: catalogue_compiler OUT.cpp KEY=BASE... -- NAME=FILE.tsv...
// A file holds one row per line, "name<TAB>address", and "@copy N" lines where the loader copies
// the last N names into the name set. Addresses start with a {KEY} placeholder for a base address.

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "catalogue_compiler: %s\n", qPrintable(message));
    std::exit(1);
}

QString literal(const QString &text)
{
    QString out = QStringLiteral("u\"");
    for (char32_t c : text.toUcs4()) {
        if (c == '"' || c == '\\')
            out += QLatin1Char('\\') + QChar(c);
        else if (c >= 0x20 && c < 0x7f)
            out += QChar(c);
        else if (c >= 0xa0 && c <= 0xffff)
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else if (c > 0xffff)
            out += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
        else
            fail(QStringLiteral("control character U+%1 in \"%2\"").arg(uint(c), 4, 16, QLatin1Char('0')).arg(text));
    }
    return out + QLatin1Char('"');
}

QString compileTable(const QString &name, const QString &path, const QHash<QString, QString> &bases)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    static const QRegularExpression copyLine(QStringLiteral("^@copy (\\d+)$"));
    static const QRegularExpression placeholder(QStringLiteral("^\\{([A-Z]+)\\}"));
    QString rows;
    QString copies;
    int rowCount = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QString where = QStringLiteral("%1:%2").arg(path).arg(i + 1);
        if (line.isEmpty()) {
            if (i + 1 != lines.size())
                fail(where + QStringLiteral(": empty line"));
            continue;
        }
        if (const auto m = copyLine.match(line); m.hasMatch()) {
            copies += QStringLiteral("    {%1, %2},\n").arg(rowCount).arg(m.captured(1));
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 2 || fields[0].isEmpty() || fields[1].isEmpty())
            fail(where + QStringLiteral(": expected \"name<TAB>address\""));
        QString address = fields[1];
        if (const auto m = placeholder.match(address); m.hasMatch()) {
            if (!bases.contains(m.captured(1)))
                fail(where + QStringLiteral(": unknown base {%1}").arg(m.captured(1)));
            address.replace(0, m.capturedLength(), bases[m.captured(1)]);
        }
        rows += QStringLiteral("    {%1, %2},\n").arg(literal(fields[0]), literal(address));
        ++rowCount;
    }

    QString out = QStringLiteral("constexpr CatalogueRow %1Rows[] = {\n%2};\n").arg(name, rows);
    QString copySpan = QStringLiteral("{}");
    if (!copies.isEmpty()) {
        out += QStringLiteral("constexpr CopyStep %1Copies[] = {\n%2};\n").arg(name, copies);
        copySpan = name + QStringLiteral("Copies");
    }
    return out
           + QStringLiteral("} // namespace\nconst CatalogueTable BuiltInCatalogues::%1{%1Rows, %2};\nnamespace {\n\n")
                 .arg(name, copySpan);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        fail(QStringLiteral("usage: catalogue_compiler OUT.cpp KEY=BASE... -- NAME=FILE..."));
    QHash<QString, QString> bases;
    QString body;
    bool tables = false;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--")) {
            tables = true;
            continue;
        }
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq <= 0)
            fail(QStringLiteral("bad argument %1").arg(arg));
        if (tables)
            body += compileTable(arg.left(eq), arg.mid(eq + 1), bases);
        else
            bases.insert(arg.left(eq), arg.mid(eq + 1));
    }

    for (const auto &[key, variable] : {std::pair{"LANGDOC", "langDoc"}, {"MBSDOC", "mbsDoc"}, {"EINDOC", "einDoc"}}) {
        if (!bases.contains(QLatin1String(key)))
            fail(QStringLiteral("missing base %1").arg(QLatin1String(key)));
        body += QStringLiteral("} // namespace\nconst QStringView BuiltInCatalogues::%1 = %2;\nnamespace {\n")
                    .arg(QLatin1String(variable), literal(bases[QLatin1String(key)]));
    }

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(out.fileName()));
    QTextStream stream(&out);
    stream << "// Generated from the catalogue files; edit those instead.\n"
              "#include \"BuiltInCatalogues.h\"\n\nnamespace {\n\n"
           << body << "} // namespace\n";
    return 0;
}
