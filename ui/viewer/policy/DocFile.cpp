#include "DocFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Between steps a read asks whether it is still wanted: a page left, or Quit, stops it this soon.
constexpr qsizetype readStep = 1024 * 1024;

} // namespace

DocFile::DocFile(const QString &path)
{
    // Non-blocking: a named pipe would wait for a writer, and a device may wait for its medium.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        m_status = errno == EACCES || errno == EPERM ? Status::Unreadable : Status::Missing;
        return;
    }
    struct stat status {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return;
    }
    // A regular file never waits; the flag is dropped so that its reads are plain ones.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    m_descriptor = descriptor;
    m_status = Status::Open;
    m_size = status.st_size;
}

DocFile::~DocFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QByteArray DocFile::head(qsizetype bytes, const std::function<bool()> &wanted) const
{
    QByteArray content;
    if (m_descriptor < 0)
        return content;
    // The file may have grown since it was opened.
    content.reserve(std::min<qint64>(bytes, m_size + 1));
    while (content.size() < bytes && wanted()) {
        const qsizetype at = content.size();
        const qsizetype step = std::min(readStep, bytes - at);
        content.resize(at + step);
        const ssize_t got = ::pread(m_descriptor, content.data() + at, size_t(step), off_t(at));
        if (got < 0 && errno == EINTR) {
            content.resize(at);
            continue;
        }
        content.resize(at + std::max<ssize_t>(got, 0));
        if (got <= 0)
            break;
    }
    return content;
}

QString DocFile::realPath() const
{
    if (m_descriptor < 0)
        return {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_descriptor);
    char target[4096];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    return size > 0 && size_t(size) < sizeof target ? QFile::decodeName(QByteArray(target, size)) : QString();
}

std::unique_ptr<QFile> DocFile::takeDevice()
{
    auto device = std::make_unique<QFile>();
    if (m_descriptor < 0 || !device->open(m_descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return nullptr;
    m_descriptor = -1;
    return device;
}
