#include "DocFileType.h"

#include "CharsetDeclaration.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace {

// Where a file is typed by its content, its start tells.
constexpr qsizetype sniffSize = 64 * 1024;

const QMimeDatabase &types()
{
    static const QMimeDatabase database;
    return database;
}

// The type the name alone gives, or nothing where it says nothing useful.
QString typeByName(QStringView fileName)
{
    const QString suffix = QFileInfo(fileName.toString()).suffix().toLower();
    // Server-side-include pages: the engine's own list has them, the desktop's does not.
    if (suffix == QLatin1String("shtml") || suffix == QLatin1String("shtm"))
        return QStringLiteral("text/html");
    // By the extension alone: the desktop's list also types whole names (README, Makefile).
    if (!suffix.isEmpty()) {
        const QMimeType byName = types().mimeTypeForFile(fileName.toString(), QMimeDatabase::MatchExtension);
        if (!byName.isDefault())
            return byName.name();
    }
    return {};
}

QString typeOf(QStringView fileName, QByteArrayView head)
{
    if (QString byName = typeByName(fileName); !byName.isEmpty())
        return byName;
    if (head.isEmpty())
        return QStringLiteral("text/plain");
    // By content, the engine finds images and other binary types, but never a page to render: HTML,
    // XML or SVG, and with it their scripts, show as text.
    const QMimeType byContent = types().mimeTypeForData(head.toByteArray());
    return byContent.inherits(QStringLiteral("text/plain")) ? QStringLiteral("text/plain") : byContent.name();
}

// What the view shows as text, and so is checked for its character set; style sheets and scripts
// take the encoding of their page.
bool isDocument(const QString &type)
{
    return type.startsWith(QLatin1String("text/")) && type != QLatin1String("text/css")
           && type != QLatin1String("text/javascript");
}

bool hasByteOrderMark(QByteArrayView content)
{
    return content.startsWith("\xEF\xBB\xBF") || content.startsWith("\xFE\xFF") || content.startsWith("\xFF\xFE");
}

} // namespace

QByteArray DocFileType::contentType(QStringView fileName, QByteArrayView content)
{
    const QString type = typeOf(fileName, content.first(std::min(content.size(), sniffSize)));
    QByteArray result = type.toUtf8();
    if (isDocument(type) && content.size() < readSize && !hasByteOrderMark(content)
        && !(type == QLatin1String("text/html") && CharsetDeclaration::foundIn(content)) && content.isValidUtf8())
        result += "; charset=utf-8";
    return result;
}

QByteArray DocFileType::contentType(QStringView fileName, qint64 size, const Reader &read)
{
    // A file too big to be checked for UTF-8 is typed by its name, or else by its start, alone.
    const bool checkable = size < readSize;
    const QString byName = typeByName(fileName);
    if (!byName.isEmpty())
        return isDocument(byName) && checkable ? contentType(fileName, read(readSize)) : byName.toUtf8();
    const QByteArray head = read(sniffSize);
    const QString byContent = typeOf(fileName, head);
    if (!isDocument(byContent) || !checkable)
        return byContent.toUtf8();
    // A head shorter than asked for is the whole file.
    return contentType(fileName, head.size() < sniffSize ? head : read(readSize));
}
