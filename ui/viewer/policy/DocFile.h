#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QFile;

// A documentation folder's file, opened once for all that is done with it: what is typed is what is
// served, whatever takes its name meanwhile. It is opened without waiting on anything (a named pipe
// swapped in for the file would wait for a writer) and kept only when it is a regular file.
class DocFile final
{
public:
    enum class Status {
        Open,
        Missing,    // no file there, or not a regular one
        Unreadable, // there, but this user may not read it
    };

    explicit DocFile(const QString &path);
    ~DocFile();
    DocFile(const DocFile &) = delete;
    DocFile &operator=(const DocFile &) = delete;

    Status status() const { return m_status; }
    // Its size as it was opened.
    qint64 size() const { return m_size; }
    // Where the file opened lies, links resolved as the opening resolved them; empty when it is not
    // open. A folder swapped for a link on the way shows here.
    QString realPath() const;

    // The file's first `bytes` (all of it where it is shorter), read in steps; fewer once `wanted`,
    // asked before each step, says no.
    QByteArray head(qsizetype bytes, const std::function<bool()> &wanted) const;

    // The open file, to be read from its start, as a device owned by the caller; this keeps nothing.
    std::unique_ptr<QFile> takeDevice();

private:
    int m_descriptor = -1;
    Status m_status = Status::Missing;
    qint64 m_size = 0;
};
