// RecoveryCopy: the header of a recovery copy, written and read, and the copy put back.
#include "common/RecoveryCopy.h"

#include "common/FileIo.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMagic = "ZENTA SAVE RECOVERY 2\n";
constexpr size_t kExtentDigits = 20;

// number -> digit+ ; the number ends at the given character.
bool ReadNumber(std::string_view text, size_t& at, char end, uint64_t& value)
{
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    auto [stop, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || stop == first || stop == last || *stop != end)
        return false;
    at = static_cast<size_t>(stop - text.data()) + 1;
    return true;
}

} // namespace

std::string RecoveryHeader::Text() const
{
    std::string text(kMagic);
    text += std::to_string(target.size()) + " " + target + "\n";
    text += std::to_string(device) + " " + std::to_string(inode) + " " + std::to_string(oldSize) + " " +
            std::to_string(oldWrite.tv_sec) + " " + std::to_string(oldWrite.tv_nsec) + "\n";
    text += ExtentDigits(extent) + "\n";
    return text;
}

size_t RecoveryHeader::ExtentOffset() const
{
    return Text().size() - kExtentDigits - 1;
}

std::string RecoveryHeader::ExtentDigits(uint64_t extent)
{
    std::string digits = std::to_string(extent);
    return std::string(kExtentDigits - digits.size(), '0') + digits;
}

bool RecoveryHeader::Parse(std::string_view text, size_t& length)
{
    if (text.substr(0, kMagic.size()) != kMagic)
        return false;
    size_t at = kMagic.size();
    uint64_t pathLength = 0, seconds = 0, nanoseconds = 0;
    if (!ReadNumber(text, at, ' ', pathLength) || pathLength == 0 || pathLength > text.size() - at ||
        text.size() - at - pathLength < 1 || text[at + pathLength] != '\n')
        return false;
    target = std::string(text.substr(at, pathLength));
    at += pathLength + 1;
    if (!ReadNumber(text, at, ' ', device) || !ReadNumber(text, at, ' ', inode) || !ReadNumber(text, at, ' ', oldSize) ||
        !ReadNumber(text, at, ' ', seconds) || !ReadNumber(text, at, '\n', nanoseconds) || nanoseconds >= 1000000000 ||
        text.size() - at < kExtentDigits + 1 || !ReadNumber(text, at, '\n', extent) ||
        seconds > static_cast<uint64_t>(INT64_MAX))
        return false;
    oldWrite.tv_sec = static_cast<time_t>(seconds);
    oldWrite.tv_nsec = static_cast<long>(nanoseconds);
    length = at;
    return true;
}

bool RecoveryHeader::SizeFits(uint64_t size) const
{
    return size == oldSize || size == extent || (size > oldSize && size <= extent);
}

bool PutBack(int copyFd, uint64_t from, const RecoveryHeader& head, int out)
{
    const timespec times[2] = {{0, UTIME_OMIT}, head.oldWrite};
    return CopyRange(copyFd, from, out, 0) && ::ftruncate(out, static_cast<off_t>(head.oldSize)) == 0 &&
           ::futimens(out, times) == 0 && ::fsync(out) == 0;
}
