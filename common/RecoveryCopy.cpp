// RecoveryCopy: the header of a recovery copy, written and read, and the copy put back.
#include "common/RecoveryCopy.h"

#include "common/FileIo.h"
#include "common/FileSave.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMagic = "ZENTA SAVE RECOVERY 3\n";
// The form before the save's state was kept: its copies are still put back.
constexpr std::string_view kMagicWithoutState = "ZENTA SAVE RECOVERY 2\n";
constexpr size_t kExtentDigits = 20;
constexpr size_t kSecondsDigits = 20;
constexpr size_t kNanosecondDigits = 9;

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

// number -> digit{width} ; the number ends at the given character.
bool ReadDigits(std::string_view text, size_t& at, size_t width, char end, uint64_t& value)
{
    if (text.size() - at <= width || text[at + width] != end)
        return false;
    for (size_t i = at; i < at + width; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    auto [stop, ec] = std::from_chars(text.data() + at, text.data() + at + width, value);
    if (ec != std::errc())
        return false;
    at += width + 1;
    return true;
}

std::string Digits(uint64_t value, size_t width)
{
    std::string digits = std::to_string(value);
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

bool Later(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

std::string RecoveryHeader::Text() const
{
    std::string text(kMagic);
    text += std::to_string(target.size()) + " " + target + "\n";
    text += std::to_string(device) + " " + std::to_string(inode) + " " + std::to_string(oldSize) + " " +
            std::to_string(oldWrite.tv_sec) + " " + std::to_string(oldWrite.tv_nsec) + "\n";
    return text + StateText();
}

std::string RecoveryHeader::StateText() const
{
    return Digits(extent, kExtentDigits) + (writing ? " W " : " N ") +
           Digits(static_cast<uint64_t>(change.tv_sec), kSecondsDigits) + " " +
           Digits(static_cast<uint64_t>(change.tv_nsec), kNanosecondDigits) + "\n";
}

size_t RecoveryHeader::StateOffset() const
{
    return Text().size() - StateText().size();
}

bool RecoveryHeader::Parse(std::string_view text, size_t& length)
{
    hasChange = text.substr(0, kMagic.size()) == kMagic;
    if (!hasChange && text.substr(0, kMagicWithoutState.size()) != kMagicWithoutState)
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
        seconds > static_cast<uint64_t>(INT64_MAX))
        return false;
    oldWrite.tv_sec = static_cast<time_t>(seconds);
    oldWrite.tv_nsec = static_cast<long>(nanoseconds);
    if (!hasChange) {
        if (text.size() - at < kExtentDigits + 1 || !ReadNumber(text, at, '\n', extent))
            return false;
        length = at;
        return true;
    }
    // Each field of the state line at its fixed width: the line is rewritten in place.
    if (!ReadDigits(text, at, kExtentDigits, ' ', extent) || text.size() - at < 2 || (text[at] != 'W' && text[at] != 'N') ||
        text[at + 1] != ' ')
        return false;
    writing = text[at] == 'W';
    at += 2;
    if (!ReadDigits(text, at, kSecondsDigits, ' ', seconds) || !ReadDigits(text, at, kNanosecondDigits, '\n', nanoseconds) ||
        nanoseconds >= 1000000000 || seconds > static_cast<uint64_t>(INT64_MAX))
        return false;
    change.tv_sec = static_cast<time_t>(seconds);
    change.tv_nsec = static_cast<long>(nanoseconds);
    length = at;
    return true;
}

bool RecoveryHeader::ChangeFits(const timespec& fileChange, const timespec& noted) const
{
    if (!hasChange || (fileChange.tv_sec == change.tv_sec && fileChange.tv_nsec == change.tv_nsec))
        return true;
    const timespec limit{noted.tv_sec + 1, noted.tv_nsec};
    return writing && Later(fileChange, change) && !Later(fileChange, limit);
}

bool RecoveryHeader::SizeFits(uint64_t size) const
{
    return size == oldSize || size == extent || (size > oldSize && size <= extent);
}

bool PutBack(int copyFd, uint64_t from, RecoveryHeader& head, int out, int stateFd, uint64_t stateAt)
{
    // Notes that a change of out is under way, or, once it is made, out's change time.
    auto note = [&](bool writing) {
        if (stateFd < 0)
            return true;
        struct stat st {};
        if (!writing && ::fstat(out, &st) != 0)
            return false;
        if (!writing)
            head.change = st.st_ctim;
        head.writing = writing;
        const std::string state = head.StateText();
        return WriteAllAt(stateFd, state.data(), state.size(), stateAt);
    };
    auto change = [&](const auto& make) { return note(true) && make() && note(false); };
    // The length first, in one step: the file is never of a length between its old one and the
    // one the save left, which a start would not take for the save's.
    if (!change([&] { return ::ftruncate(out, static_cast<off_t>(head.oldSize)) == 0; }))
        return false;
    char buffer[65536];
    for (uint64_t at = 0; at < head.oldSize;) {
        const ssize_t n = ::pread(copyFd, buffer, static_cast<size_t>(std::min<uint64_t>(sizeof buffer, head.oldSize - at)),
                                  static_cast<off_t>(from + at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A copy shorter than its header says is no copy to put back.
            if (n == 0)
                errno = EIO;
            return false;
        }
        const size_t size = static_cast<size_t>(n);
        if (const int error = SaveFaultFor(SaveStep::PutBack, head.target, at, size)) {
            errno = error;
            return false;
        }
        if (!change([&] { return WriteAllAt(out, buffer, size, at); }))
            return false;
        at += size;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, head.oldWrite};
    return change([&] { return ::futimens(out, times) == 0; }) && ::fsync(out) == 0;
}
