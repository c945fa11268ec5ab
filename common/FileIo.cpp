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

// Reads fd to its end in pieces, from offset on when one is given, handing each piece to take;
// false with errno when a read failed or take refused.
template <class Take>
bool ReadPieces(int fd, const uint64_t* offset, Take&& take)
{
    char buffer[65536];
    uint64_t at = offset ? *offset : 0;
    for (;;) {
        ssize_t n = offset ? ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(at)) : ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!take(buffer, static_cast<size_t>(n)))
            return false;
        at += static_cast<uint64_t>(n);
    }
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
    return ReadPieces(in, &inOffset, [&](const char* data, size_t size) {
        const bool ok = WriteAllAt(out, data, size, outOffset);
        outOffset += size;
        return ok;
    });
}

bool ReadAll(int fd, std::string& out)
{
    return ReadPieces(fd, nullptr, [&](const char* data, size_t size) {
        out.append(data, size);
        return true;
    });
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
