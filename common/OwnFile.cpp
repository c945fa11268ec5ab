// Whether an existing file is the program's own file of a kind: its sections, or a log's first line.
#include "common/OwnFile.h"

#include "common/LangText.h"
#include "common/Message.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kMsgNotOwnFile = 6975;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool AllBlank(std::string_view text)
{
    for (char c : text)
        if (!IsBlank(c))
            return false;
    return true;
}

// A section header as the INI reader takes it: "[" after leading white space, the name up to the
// first "]" or the end of the line.
bool LineOpensSection(std::string_view line, const FileKind& kind)
{
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at >= line.size() || line[at] != '[')
        return false;
    std::string_view name = line.substr(at + 1);
    name = name.substr(0, name.find(']'));
    if (!name.empty() && name.back() == '\r' && line.find(']', at) == std::string_view::npos)
        name.remove_suffix(1);
    return kind.section(name);
}

bool ReadAt(int fd, std::string& into, off_t offset, size_t size)
{
    into.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into.data() + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    into.resize(done);
    return true;
}

// Goes through a file piece by piece, as a file of any size may be named: it answers as soon as a
// NUL byte or one of the kind's sections is seen.
class SectionScan {
public:
    explicit SectionScan(const FileKind& kind) : kind_(kind) {}

    // False once the answer is known.
    bool Take(std::string_view piece)
    {
        if (piece.find('\0') != std::string_view::npos) {
            own_ = false;
            return false;
        }
        blank_ = blank_ && AllBlank(piece);
        line_ += piece;
        size_t start = 0;
        for (size_t end; (end = line_.find('\n', start)) != std::string::npos; start = end + 1)
            if (kind_.section && LineOpensSection(std::string_view(line_).substr(start, end - start), kind_)) {
                own_ = true;
                return false;
            }
        line_.erase(0, start);
        // Only a line's start can open a section.
        if (line_.size() > kLineStart)
            line_.resize(kLineStart);
        return true;
    }
    bool Own()
    {
        if (!own_)
            own_ = blank_ || (kind_.section && LineOpensSection(line_, kind_));
        return *own_;
    }

private:
    static constexpr size_t kLineStart = 8192;

    const FileKind& kind_;
    std::string line_;
    bool blank_ = true;
    std::optional<bool> own_;
};

} // namespace

bool IsOwnFile(int fd, const FileKind& kind)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::string piece;
    if (kind.logHead) {
        // A log is known by its head.
        if (!ReadAt(fd, piece, 0, LogHeadSize) || piece.find('\0') != std::string::npos)
            return false;
        if (AllBlank(piece))
            return static_cast<uint64_t>(st.st_size) <= LogHeadSize;
        return kind.logHead(piece);
    }
    SectionScan scan(kind);
    for (off_t at = 0;; at += static_cast<off_t>(piece.size())) {
        if (!ReadAt(fd, piece, at, 65536))
            return false;
        if (piece.empty() || !scan.Take(piece))
            break;
    }
    return scan.Own();
}

void SayNotOwnFile(std::string_view name, const FileKind& kind)
{
    DoMessage("m", kMsgNotOwnFile, name, PickLangText(kind.text));
}
