/*
 * Wraps a POSIX descriptor for the DBF classes. open takes a non-blocking flock, so a second
 * handle learns at once that the file is held. The positioned pread and pwrite never move a file
 * position, which lets readAt and writeAt be const. open and the destructor both call close first,
 * so a handle owns at most one descriptor.
 */
#include "files/dbf/DbfFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

DbfFile::~DbfFile()
{
    close();
}

DbfFile::OpenResult DbfFile::open(const QString& path, bool exclusive, Access access)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? OpenResult::Missing : OpenResult::Failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenResult::Failed;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting; any flock failure is reported as
    // InUse.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return OpenResult::InUse;
    }
    m_fd = fd;
    return OpenResult::Opened;
}

bool DbfFile::create(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Unlinking first gives a new file, so handles still open on the old one keep that file and do
    // not see the new one; a name that was not there is fine.
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return false;
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

void DbfFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);  // releases the lock with the descriptor
        m_fd = -1;
    }
}

bool DbfFile::readAt(std::int64_t offset, void* data, std::int64_t size) const
{
    if (m_fd < 0 || offset < 0 || size < 0)
        return false;
    auto* out = static_cast<char*>(data);
    while (size > 0) {
        // A short read moves on and asks for the rest at the advanced offset. A return of 0 means
        // the file ended before `size` bytes, which fails.
        const ssize_t got = ::pread(m_fd, out, static_cast<size_t>(size), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        offset += got;
        size -= got;
    }
    return true;
}

bool DbfFile::writeAt(std::int64_t offset, const void* data, std::int64_t size) const
{
    if (m_fd < 0 || offset < 0 || size < 0)
        return false;
    const auto* in = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::pwrite(m_fd, in, static_cast<size_t>(size), offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        in += put;
        offset += put;
        size -= put;
    }
    return true;
}

std::int64_t DbfFile::size() const
{
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return -1;
    return info.st_size;
}

}  // namespace files
