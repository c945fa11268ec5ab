// How a binary image is read into a sub-level.
#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads until count bytes came or the file ended; false after an error.
bool ReadFull(int fd, uint8_t* dest, size_t count, size_t& got)
{
    got = 0;
    while (got < count) {
        ssize_t n = ::read(fd, dest + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return true;
}

class HandleCloser {
public:
    explicit HandleCloser(int fd) : fd_(fd) {}
    ~HandleCloser() { ::close(fd_); }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

private:
    int fd_;
};

} // namespace

bool ReadBinaryFile(int fd, FormatStore& store, FormatReport& report, uint32_t firstUnit)
{
    HandleCloser closer(fd);
    struct stat info {};
    uint64_t length = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    const unsigned unitSize = store.UnitSize();
    // The limit is the sub-level's size, whatever the first unit address.
    uint64_t size = (static_cast<uint64_t>(store.LastUnit()) + 1) * unitSize;
    length = std::min(length, size);

    std::vector<uint8_t> chunk(kBinaryChunkBytes);
    uint64_t offset = 0;
    uint32_t unit = firstUnit;
    while (length - offset > 0) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(length - offset, kBinaryChunkBytes));
        size_t got = 0;
        if (!ReadFull(fd, chunk.data(), want, got) || got < want) {
            report.SetOffset(offset + got);
            report.Fail(kMsgReadError);
            return false;
        }
        // Bytes that do not fill a last unit are dropped.
        uint32_t units = static_cast<uint32_t>(want / unitSize);
        if (units > 0 && !store.WriteUnits(chunk.data(), unit, units))
            break; // the sub-level ends here
        unit += units;
        offset += want;
    }
    return true;
}
