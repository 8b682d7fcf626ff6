#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The content type a local documentation file is served with, so that it shows as the engine shows
// a file: page: typed by its name, by its content where the name says nothing useful (a page only by
// its name, never by its content), and text read as UTF-8 where the file does not say otherwise and
// is UTF-8 throughout. It takes time in proportion to the file's size.
class DocFileType final
{
public:
    // How much of a file `contentType` reads. A file that fills it is too big to be checked for
    // UTF-8: it is typed by its start, and its text left to the engine.
    static constexpr qsizetype readSize = 16 * 1024 * 1024;

    // `content`: the file, or its first readSize bytes.
    static QByteArray contentType(QStringView fileName, QByteArrayView content);
    // The type of the file at `path`, read for it; empty if it cannot be read.
    static QByteArray contentTypeOfFile(const QString &path);
};
