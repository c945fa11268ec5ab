// Fuzzes the check that an existing file is the program's own before it is written over. Read
// piece by piece, an INI kind's file must get the answer the whole text gives at once: its first
// line that is not blank opens one of the kind's sections. A log's head is read as well. Either
// way the file's offset is left where it was. The first byte chooses the kind and how many blank
// lines go before the rest, so that its start may straddle the pieces the check reads.
#include "common/OwnFile.h"
#include "common/TraceLog.h"
#include "fuzz/FuzzSupport.h"

#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

bool IsOptionsSection(std::string_view name)
{
    return name == "Options" || name == "Chip" || name.starts_with("Buffer_");
}

const FileKind kOptionsKind{"options", &IsOptionsSection};

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The whole text at once: blank lines may come first; a NUL byte up to the end of the first
// other line, or a first other line that is not a section of the kind, makes it another's.
bool OwnByWholeText(std::string_view text)
{
    for (;;) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (line.find('\0') != std::string_view::npos)
            return false;
        size_t at = 0;
        while (at < line.size() && Blank(line[at]))
            ++at;
        if (at < line.size()) {
            if (line[at] != '[')
                return false;
            std::string_view name = line.substr(at + 1);
            const size_t close = name.find(']');
            name = name.substr(0, close);
            if (close == std::string_view::npos && !name.empty() && name.back() == '\r')
                name.remove_suffix(1);
            return IsOptionsSection(name);
        }
        if (end == std::string_view::npos)
            return true;
        text.remove_prefix(end + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    const uint8_t mode = size > 0 ? data[0] : 0;
    std::string text;
    // Up to the piece's end, less up to 63 bytes: what follows starts in the next piece.
    if (mode & 2)
        for (size_t i = 0; i < 65536u - (mode >> 2); ++i)
            text += i % 2 ? '\n' : ' ';
    if (size > 1)
        text.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path =
        fuzz::InputFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "OWN.INI");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    fuzz::Check(fd >= 0, "the input can be opened");
    const off_t offset = static_cast<off_t>(text.size() / 2);
    ::lseek(fd, offset, SEEK_SET);
    if (mode & 1) {
        IsOwnFile(fd, TraceLogKind());
    } else {
        fuzz::Check(IsOwnFile(fd, kOptionsKind) == OwnByWholeText(text),
                    "read piece by piece, the file gets the answer of its whole text");
    }
    fuzz::Check(::lseek(fd, 0, SEEK_CUR) == offset, "the file's offset is left where it was");
    ::close(fd);
    return 0;
}
