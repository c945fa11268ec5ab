// Reading, recording and writing the file-position history.
#include "editor/FileHistory.h"

#include "common/FileHelpers.h"
#include "common/Format.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "common/FileIo.h"
#include "editor/EditorFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// Keeps the last position in each recorded file as a list of records and converts it to and from
// lines of a quoted path and four numbers. LoadFileHistory fills the one shared list from
// FILESDB.HST, Record and Find work on it by path, and SaveFileHistory writes it out and empties
// it. Text and Parse must agree on the order of the fields.
constexpr size_t kHistoryLineLimit = 291;
constexpr uint32_t kUnableToCreateFile = 5230;

// Splits at blanks, but a token that starts with a quote runs to the next quote and keeps its
// blanks: "a b.c" 10 0 5 12 gives five tokens, the first being a b.c without quotes. Tabs do not
// separate.
std::vector<std::string> Tokens(std::string_view line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            // Without a closing quote the rest of the line is the token.
            out.emplace_back(line.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
            i = end == std::string_view::npos ? line.size() : end + 1;
            continue;
        }
        size_t end = line.find(' ', i);
        if (end == std::string_view::npos)
            end = line.size();
        out.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

} // namespace

GlobalBookMark::GlobalBookMark(std::string p, uint32_t startV, uint32_t startH, uint32_t caretX, uint32_t caretY)
    : path(std::move(p))
{
    // Set in the body because these fields belong to the base BookMark, which a member initializer
    // here cannot name.
    StartV = startV;
    StartH = startH;
    CaretX = caretX;
    CaretY = caretY;
}

bool GlobalBookMark::SamePath(std::string_view other) const
{
    return path == other;
}

uint32_t FileNumber(std::string_view text)
{
    // strtoul needs a terminating null, which a string_view does not promise. Base 0 makes it read
    // the notation from the prefix: "0x10" gives 16 and "010" gives 8.
    const std::string t(text);
    return static_cast<uint32_t>(std::strtoul(t.c_str(), nullptr, 0));
}

void FileHistory::Parse(std::string_view text)
{
    records.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        // A longer line is read in pieces, each taken as a line.
        for (size_t p = start; p < end || p == start; p += kHistoryLineLimit) {
            // A line of 600 characters gives pieces of 291, 291 and 18.
            std::string_view piece = text.substr(p, std::min(kHistoryLineLimit, end - p));
            // Text ends its lines with CR LF and the split is at LF, so the CR is still there.
            if (!piece.empty() && piece.back() == '\r')
                piece.remove_suffix(1);
            const std::vector<std::string> t = Tokens(piece);
            if (t.size() == 5)
                records.emplace_back(t[0], FileNumber(t[1]), FileNumber(t[2]), FileNumber(t[3]), FileNumber(t[4]));
            if (end == p)
                break;
        }
        start = end + 1;
    }
}

std::string FileHistory::Text() const
{
    std::string out;
    for (const GlobalBookMark& r : records) {
        // A name with a quote or a line break would read back as another file's: not kept.
        if (r.path.find_first_of("\"\r\n") != std::string::npos)
            continue;
        // Same order as the constructor's arguments, to which Parse passes tokens 1 to 4.
        out += Format("\"%s\" %u %u %u %u\r\n", r.path, r.StartV, r.StartH, r.CaretX, r.CaretY);
    }
    return out;
}

// Changes a known file's record in place, so the list keeps its order and gets no second record
// for the path; a new file goes to the end.
void FileHistory::Record(const std::string& path, uint32_t top, uint32_t left, uint32_t caretX, uint32_t caretY)
{
    auto it = records.begin();
    while (it != records.end() && !it->SamePath(path))
        ++it;
    if (top == 0 && left == 0 && caretX == 0 && caretY == 0) {
        if (it != records.end())
            records.erase(it);
        return;
    }
    if (it == records.end()) {
        records.emplace_back(path, top, left, caretX, caretY);
        return;
    }
    it->StartV = top;
    it->StartH = left;
    it->CaretX = caretX;
    it->CaretY = caretY;
}

// The pointer leads into records: it must not be kept across a Record, Parse or save, which can
// move or destroy the element.
const GlobalBookMark* FileHistory::Find(std::string_view path) const
{
    for (const GlobalBookMark& r : records)
        if (r.SamePath(path))
            return &r;
    return nullptr;
}

FileHistory& FilePositionHistory()
{
    static FileHistory history;
    return history;
}

void LoadFileHistory()
{
    FileHistory& history = FilePositionHistory();
    // Cleared before the file is opened, so a failed open or read leaves an empty list rather than
    // old records.
    history.records.clear();
    const int fd = OpenPathFd(ProgramDirPath("FILESDB.HST"), O_RDONLY);
    if (fd < 0)
        return;
    std::string text;
    const bool read = ReadAll(fd, text);
    ::close(fd);
    if (!read)
        return;
    history.Parse(text);
}

void SaveFileHistory()
{
    FileHistory& history = FilePositionHistory();
    // An empty list leaves the file on disk as it is.
    if (!history.records.empty()) {
        int error = 0;
        const std::string path = ProgramDirPath("FILESDB.HST");
        // The positions would be lost without a word: say so (on standard error by this time).
        if (!WriteEditorFile(path, history.Text(), error)) {
            errno = error;
            DoMessage("me", kUnableToCreateFile, path);
        }
    }
    // Emptied even when the write failed; Find has no answers after this until records are added
    // again.
    history.records.clear();
}
