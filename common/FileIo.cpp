// FileIo: loops over read and write until the whole request is done or fails.
#include "common/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool WriteLoop(int fd, const char* data, size_t size, uint64_t offset, bool positioned)
{
    while (size > 0) {
        ssize_t n = positioned ? ::pwrite(fd, data, size, static_cast<off_t>(offset)) : ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

} // namespace

bool WriteAll(int fd, const char* data, size_t size)
{
    return WriteLoop(fd, data, size, 0, false);
}

bool WriteAllAt(int fd, const char* data, size_t size, uint64_t offset)
{
    return WriteLoop(fd, data, size, offset, true);
}

bool CopyRange(int in, uint64_t inOffset, int out, uint64_t outOffset)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ::pread(in, buffer, sizeof buffer, static_cast<off_t>(inOffset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAllAt(out, buffer, static_cast<size_t>(n), outOffset))
            return false;
        inOffset += static_cast<uint64_t>(n);
        outOffset += static_cast<uint64_t>(n);
    }
}

bool SyncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
