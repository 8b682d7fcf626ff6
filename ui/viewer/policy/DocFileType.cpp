#include "DocFileType.h"

#include "CharsetDeclaration.h"

#include <QFile>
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

QString typeOf(QStringView fileName, QByteArrayView head)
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
    if (head.isEmpty())
        return QStringLiteral("text/plain");
    // By content, the engine finds images and other binary types, but never a page to render: HTML,
    // XML or SVG, and with it their scripts, show as text.
    const QMimeType byContent = types().mimeTypeForData(head.toByteArray());
    return byContent.inherits(QStringLiteral("text/plain")) ? QStringLiteral("text/plain") : byContent.name();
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
    // What the view shows as text; style sheets and scripts take the encoding of their page.
    const bool document = type.startsWith(QLatin1String("text/")) && type != QLatin1String("text/css")
                          && type != QLatin1String("text/javascript");
    if (document && content.size() < readSize && !hasByteOrderMark(content)
        && !(type == QLatin1String("text/html") && CharsetDeclaration::foundIn(content)) && content.isValidUtf8())
        result += "; charset=utf-8";
    return result;
}

QByteArray DocFileType::contentTypeOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return contentType(path, file.read(readSize));
}
