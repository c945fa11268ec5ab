// Editor file bytes: line breaks, tab expansion, trailing blanks, the end of the file.
#include "editor/EditorFile.h"

#include "common/FileSave.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void AppendExpanded(DecodedText& out, std::string_view line, uint32_t tabSize)
{
    // Most lines hold no tab and fit: they are taken as they stand.
    if (line.size() <= MaxLineLength && line.find('\t') == std::string_view::npos) {
        out.lines.Append(line);
        return;
    }
    std::string text;
    text.reserve(line.size());
    for (char c : line) {
        if (c == '\t') {
            const size_t n = tabSize - text.size() % tabSize;
            text.append(n, ' ');
        } else {
            text.push_back(c);
        }
    }
    // A line longer than a line may be becomes several lines, none of its text lost.
    if (text.size() > MaxLineLength) {
        for (size_t p = 0; p < text.size(); p += MaxLineLength)
            out.lines.Append(std::string_view(text).substr(p, MaxLineLength));
        ++out.splitLines;
        return;
    }
    out.lines.Append(text);
}

} // namespace

DecodedText DecodeEditorText(std::string_view bytes, uint32_t tabSize)
{
    DecodedText out;
    if (tabSize == 0)
        tabSize = 8;
    size_t lfBreaks = 0, crlfBreaks = 0;
    out.lines.Reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            AppendExpanded(out, bytes.substr(start), tabSize);
            break;
        }
        size_t end = lf;
        if (end > start && bytes[end - 1] == '\r') {
            --end;
            ++crlfBreaks;
        } else {
            ++lfBreaks;
        }
        AppendExpanded(out, bytes.substr(start, end - start), tabSize);
        start = lf + 1;
    }
    out.lfOnly = lfBreaks > 0 && crlfBreaks == 0;
    return out;
}

std::string EncodeEditorText(EditorLines& lines, const EncodeOptions& options)
{
    const std::string_view lineEnd = options.lfOnly ? "\n" : "\r\n";
    size_t total = 0;
    for (uint32_t i = 0; i < lines.Count(); ++i)
        total += lines[i].text.size() + lineEnd.size();
    std::string out;
    out.reserve(total + lineEnd.size());
    for (uint32_t i = 0; i < lines.Count(); ++i) {
        std::string& text = lines[i].text;
        if (!options.keepTrailingBlanks) {
            const size_t keep = text.find_last_not_of(' ');
            text.resize(keep == std::string::npos ? 0 : keep + 1);
        }
        out += text;
        out += lineEnd;
    }
    if (options.crLfAtEof && lines.Count() && !lines[lines.Count() - 1].text.empty())
        out += lineEnd;
    return out;
}

bool ReadEditorFile(const std::string& path, std::string& bytes, int64_t* lastWrite)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && lastWrite)
        *lastWrite = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (ok) {
        // One more byte than the size tells at once whether the file grew while it was read.
        bytes.resize(static_cast<size_t>(st.st_size) + 1);
        size_t got = 0;
        for (;;) {
            if (got == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
        bytes.resize(ok ? got : 0);
    }
    ::close(fd);
    return ok;
}

bool WriteEditorFile(const std::string& path, std::string_view bytes, int& error)
{
    if (SaveFileContents(path, bytes)) {
        error = 0;
        return true;
    }
    error = errno ? errno : EIO;
    return false;
}
