// Whether an existing file is the program's own file of a kind: its sections, or a log's first line.
#include "common/OwnFile.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kMsgLinkToNothing = 6965;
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

// Goes through a file piece by piece, as a file of any size may be named, up to its first line
// that is not blank, which decides. The program's INI writer puts nothing before the first
// section (the reader drops whatever stands there, comments too), so a file of ours opens with
// one of the kind's sections after blank lines at most; sections of other names may follow it.
// A NUL byte up to the end of that line is never in a file of ours.
class FirstSection {
public:
    explicit FirstSection(const FileKind& kind) : kind_(kind) {}

    // False once the answer is known.
    bool Take(std::string_view piece)
    {
        const size_t nul = piece.find('\0');
        for (std::string_view rest = piece.substr(0, nul); !rest.empty();) {
            const size_t end = rest.find('\n');
            Add(rest.substr(0, end));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
            if (!line_.empty()) {
                own_ = kind_.section && LineOpensSection(line_, kind_);
                return false;
            }
            cut_ = false;
        }
        if (nul != std::string_view::npos)
            own_ = false;
        // A line that does not start with "[" opens no section.
        else if (!line_.empty() && line_[0] != '[')
            own_ = false;
        return !own_.has_value();
    }
    bool Own()
    {
        if (!own_)
            own_ = line_.empty() || (kind_.section && LineOpensSection(line_, kind_));
        return *own_;
    }

private:
    // Adds part of a line: its leading white space is dropped, and only its start is kept, where
    // a section's name stands.
    void Add(std::string_view part)
    {
        if (line_.empty())
            while (!part.empty() && IsBlank(part[0]))
                part.remove_prefix(1);
        if (cut_ || part.empty())
            return;
        const size_t room = kLineStart - line_.size();
        cut_ = part.size() > room;
        line_.append(part.substr(0, room));
    }

    static constexpr size_t kLineStart = 8192;

    const FileKind& kind_;
    // The first line that is not blank, from its first character that is not white space.
    std::string line_;
    bool cut_ = false;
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
    FirstSection scan(kind);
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

void SayLinkToNothing(std::string_view name)
{
    DoMessage("m", kMsgLinkToNothing, name);
}

OwnOpen OpenOwnFile(std::string_view name, int flags, const FileKind& kind, int& fd)
{
    fd = -1;
    const std::string path = ResolvePath(name);
    if (path.empty()) {
        errno = ENOENT;
        return OwnOpen::Failed;
    }
    // Another process may make or remove the file in between: each answer is checked again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int opened = OpenRegularFile(path, flags);
        if (opened >= 0) {
            if (!IsOwnFile(opened, kind)) {
                ::close(opened);
                return OwnOpen::Foreign;
            }
            fd = opened;
            return OwnOpen::Opened;
        }
        if (errno != ENOENT)
            return OwnOpen::Failed;
        // Exclusive: a link under the name, even one to nothing, is not followed.
        opened = OpenRegularFile(path, flags | O_CREAT | O_EXCL);
        if (opened >= 0) {
            fd = opened;
            return OwnOpen::Opened;
        }
        if (errno != EEXIST)
            return OwnOpen::Failed;
        struct stat link {};
        struct stat leadsTo {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(path.c_str(), &leadsTo) != 0 &&
            errno == ENOENT)
            return OwnOpen::LinkToNothing;
    }
    errno = EEXIST;
    return OwnOpen::Failed;
}
