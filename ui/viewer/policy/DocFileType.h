#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

// The content type a local documentation file is served with, so that it shows as the engine shows
// a file: page: typed by its name, by its content where the name says nothing useful (a page only by
// its name, never by its content), and text read as UTF-8 where the file does not say otherwise and
// is UTF-8 throughout. It takes time in proportion to what it reads of the file.
class DocFileType final
{
public:
    // How much of a file is read at most. A file that fills it is too big to be checked for UTF-8:
    // it is typed by its start, and its text left to the engine.
    static constexpr qsizetype readSize = 16 * 1024 * 1024;

    // Gives the first `bytes` of a file, or all of it where it is shorter.
    using Reader = std::function<QByteArray(qsizetype bytes)>;

    // `content`: the file, or its first readSize bytes.
    static QByteArray contentType(QStringView fileName, QByteArrayView content);
    // The same for a file of `size` bytes, reading through `read` only what its type needs: nothing
    // where the name decides and no text is checked (images, style sheets, scripts, files too big
    // to check); where the content decides, a head, and the rest only for text to check.
    static QByteArray contentType(QStringView fileName, qint64 size, const Reader &read);
};
