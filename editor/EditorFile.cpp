// Editor file bytes: line breaks, tab expansion, trailing blanks, the end of the file.
#include "editor/EditorFile.h"

#include "common/FileSave.h"
#include "editor/ByteWords.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The number of LF bytes in text, eight bytes at a time: the line vector is sized once.
size_t CountLineFeeds(std::string_view text)
{
    size_t count = 0, i = 0;
    for (; i + 8 <= text.size(); i += 8)
        count += bytewords::CountEqual(bytewords::Load(text.data() + i), '\n');
    for (; i < text.size(); ++i)
        count += text[i] == '\n';
    return count;
}

// Where a line ends (its LF, or the end of the text) and whether it holds a tab.
struct LineScan {
    size_t end;
    bool tab;
};

LineScan ScanLine(const char* text, size_t n)
{
    byteblocks::Mask tabs = 0;
    size_t i = 0;
    if constexpr (byteblocks::kUsable) {
        for (; i + byteblocks::kSize <= n; i += byteblocks::kSize) {
            const byteblocks::Block block = byteblocks::Load(text + i);
            const byteblocks::Mask tabBytes = byteblocks::Equal(block, '\t');
            if (const byteblocks::Mask lf = byteblocks::Equal(block, '\n')) {
                // Only the bytes before the LF belong to the line.
                const unsigned at = byteblocks::First(lf);
                return {i + at, ((tabs | tabBytes) & byteblocks::Below(at)) != 0};
            }
            tabs |= tabBytes;
        }
    }
    bool tab = tabs != 0;
    for (; i < n && text[i] != '\n'; ++i)
        tab |= text[i] == '\t';
    return {i, tab};
}

// Appends line with its tabs expanded, in pieces when it is longer than a line may be.
void AppendExpanded(DecodedText& out, std::string_view line, bool tabs, uint32_t tabSize)
{
    // Most lines hold no tab and fit: they are taken as they stand.
    if (!tabs && line.size() <= MaxLineLength) {
        out.lines.Append(line);
        return;
    }
    std::string expanded;
    if (tabs) {
        expanded.reserve(line.size() + 8 * tabSize);
        for (size_t p = 0;;) {
            const size_t tab = line.find('\t', p);
            expanded.append(line.substr(p, tab == std::string_view::npos ? std::string_view::npos : tab - p));
            if (tab == std::string_view::npos)
                break;
            expanded.append(tabSize - expanded.size() % tabSize, ' ');
            p = tab + 1;
        }
        if (expanded.size() <= MaxLineLength) {
            EditorLine whole;
            whole.text = std::move(expanded);
            out.lines.Append(std::move(whole));
            return;
        }
        line = expanded;
    }
    // A line longer than a line may be becomes several lines, none of its text lost.
    for (size_t p = 0; p < line.size(); p += MaxLineLength)
        out.lines.Append(line.substr(p, MaxLineLength));
    ++out.splitLines;
}

// Splits text into lines, a piece at a time. With utf8 the lines are converted to the code page
// on the way, and a piece that is no UTF-8 stops it (with lines in out already).
class LineDecoder {
public:
    LineDecoder(uint32_t tabSize, bool utf8, DecodedText& out) : tabSize_(tabSize), utf8_(utf8), out_(out) {}

    // Decodes the lines of text that end in it; answers the bytes they took (the rest begins a
    // line not yet ended), or npos when the text is no UTF-8.
    size_t Lines(std::string_view text)
    {
        if (utf8_)
            Room(text.size());
        size_t start = 0;
        while (start < text.size()) {
            std::string_view line;
            bool tab = false;
            size_t lf = 0;
            if (utf8_) {
                const Utf8Line scan = Utf8LineToCodePage(text.substr(start), converted_.get(), lossy_);
                if (scan.length == std::string_view::npos)
                    return std::string_view::npos;
                lf = start + scan.end;
                line = std::string_view(converted_.get(), scan.length);
                tab = scan.tab;
            } else {
                const LineScan scan = ScanLine(text.data() + start, text.size() - start);
                lf = start + scan.end;
                line = text.substr(start, scan.end);
                tab = scan.tab;
            }
            if (lf == text.size())
                break;
            // The CR of a CR LF is the last byte of the line in either form.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
                ++crlfBreaks_;
            } else {
                ++lfBreaks_;
            }
            AppendExpanded(out_, line, tab, tabSize_);
            start = lf + 1;
        }
        return start;
    }

    // The last line of the text, which has no line break; false when it is no UTF-8.
    bool Last(std::string_view text)
    {
        if (text.empty())
            return true;
        if (!utf8_) {
            AppendExpanded(out_, text, ScanLine(text.data(), text.size()).tab, tabSize_);
            return true;
        }
        Room(text.size());
        const Utf8Line scan = Utf8LineToCodePage(text, converted_.get(), lossy_);
        if (scan.length == std::string_view::npos || scan.cut)
            return false;
        AppendExpanded(out_, std::string_view(converted_.get(), scan.length), scan.tab, tabSize_);
        return true;
    }

    bool Lossy() const { return lossy_; }
    // A text without CR LF breaks keeps LF breaks: a file with no line break at all gets the
    // system's LF when lines are added to it.
    void Finish() { out_.lfOnly = crlfBreaks_ == 0; }

private:
    // The code-page form of a line is written into room for all the text that is scanned for it.
    void Room(size_t size)
    {
        if (size <= room_)
            return;
        converted_ = std::make_unique_for_overwrite<char[]>(size);
        room_ = size;
    }

    uint32_t tabSize_;
    bool utf8_;
    DecodedText& out_;
    bool lossy_ = false;
    size_t lfBreaks_ = 0, crlfBreaks_ = 0;
    std::unique_ptr<char[]> converted_;
    size_t room_ = 0;
};

// All of bytes as lines; false when utf8 was asked and the bytes are no UTF-8.
bool DecodeLines(std::string_view bytes, uint32_t tabSize, bool utf8, DecodedText& out, bool& lossy)
{
    out.lines.Reserve(CountLineFeeds(bytes) + 1);
    LineDecoder decoder(tabSize, utf8, out);
    const size_t used = decoder.Lines(bytes);
    if (used == std::string_view::npos || !decoder.Last(bytes.substr(used)))
        return false;
    decoder.Finish();
    lossy = decoder.Lossy();
    return true;
}

enum class StreamResult { Done, NotUtf8, ReadError };

// Reads the open file from its start into out, the UTF-8 edge and the lines as DecodeEditorFile.
StreamResult DecodeStream(int fd, uint64_t fileSize, uint32_t tabSize, bool utf8, DecodedFile& out, uint64_t& bytes)
{
    LineDecoder decoder(tabSize, utf8, out.text);
    std::string buffer(static_cast<size_t>(std::min<uint64_t>(fileSize + 1, kEditorReadPiece)), '\0');
    size_t have = 0, used = 0;
    bool first = true;
    bytes = 0;
    for (;;) {
        // The unfinished line moves to the front; a line longer than the buffer makes it grow,
        // to the whole rest of the file at once when its size is known.
        if (used) {
            std::memmove(buffer.data(), buffer.data() + used, have - used);
            have -= used;
            used = 0;
        }
        if (have == buffer.size()) {
            const uint64_t rest = fileSize > bytes ? fileSize - bytes : 0;
            buffer.resize(std::max<size_t>(buffer.size() * 2, static_cast<size_t>(have + rest + 1)));
        }
        const ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return StreamResult::ReadError;
        if (n == 0)
            break;
        have += static_cast<size_t>(n);
        bytes += static_cast<uint64_t>(n);
        const std::string_view text(buffer.data(), have);
        if (first) {
            // The mark is looked for once the first three bytes are in.
            if (have < kUtf8ByteOrderMark.size())
                continue;
            first = false;
            if (utf8 && text.starts_with(kUtf8ByteOrderMark)) {
                out.byteOrderMark = true;
                used = kUtf8ByteOrderMark.size();
            }
            // The line vector is sized once, from the lines of the first piece; a first piece of
            // short lines ahead of long ones reserves no more than twice the file's size.
            const size_t lines = CountLineFeeds(text);
            const double estimate = static_cast<double>(std::max<uint64_t>(fileSize, have)) / have * (lines + 1) * 1.05;
            const double most = static_cast<double>(fileSize) * 2 / sizeof(EditorLine) + lines + 1;
            out.text.lines.Reserve(static_cast<size_t>(std::min(estimate, most)));
        }
        const size_t done = decoder.Lines(text.substr(used));
        if (done == std::string_view::npos)
            return StreamResult::NotUtf8;
        used += done;
    }
    if (!decoder.Last(std::string_view(buffer.data() + used, have - used)))
        return StreamResult::NotUtf8;
    decoder.Finish();
    out.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Bytes;
    out.lossy = decoder.Lossy();
    return StreamResult::Done;
}

// Removes the trailing blanks of a line, unless they are kept.
void TrimLine(std::string& text, const EncodeOptions& options)
{
    if (options.keepTrailingBlanks)
        return;
    const size_t keep = text.find_last_not_of(' ');
    text.resize(keep == std::string::npos ? 0 : keep + 1);
}

// The save writes the file through a buffer of this size.
constexpr size_t kSaveBuffer = size_t{1} << 20;

} // namespace

DecodedText DecodeEditorText(std::string_view bytes, uint32_t tabSize)
{
    DecodedText out;
    bool lossy = false;
    DecodeLines(bytes, tabSize == 0 ? 8 : tabSize, false, out, lossy);
    return out;
}

DecodedFile DecodeEditorFile(std::string_view bytes, uint32_t tabSize)
{
    if (tabSize == 0)
        tabSize = 8;
    DecodedFile out;
    std::string_view body = bytes;
    const bool mark = body.starts_with(kUtf8ByteOrderMark);
    if (mark)
        body.remove_prefix(kUtf8ByteOrderMark.size());
    bool lossy = false;
    if (DecodeLines(body, tabSize, true, out.text, lossy)) {
        out.encoding = TextEncoding::Utf8;
        out.byteOrderMark = mark;
        out.lossy = lossy;
        return out;
    }
    // Not UTF-8: the file is its bytes, a leading mark included.
    out.text = DecodedText{};
    DecodeLines(bytes, tabSize, false, out.text, lossy);
    return out;
}

std::string EncodeEditorText(EditorLines& lines, const EncodeOptions& options)
{
    const std::string_view lineEnd = options.lfOnly ? "\n" : "\r\n";
    size_t total = 0;
    for (uint32_t i = 0; i < lines.Count(); ++i) {
        TrimLine(lines[i].text, options);
        total += lines[i].text.size() + lineEnd.size();
    }
    std::string out;
    out.reserve(total + lineEnd.size());
    for (uint32_t i = 0; i < lines.Count(); ++i) {
        out += lines[i].text;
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

bool LoadEditorFile(const std::string& path, uint32_t tabSize, DecodedFile& out, uint64_t& bytes)
{
    out = DecodedFile{};
    bytes = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        StreamResult result = DecodeStream(fd, size, tabSize == 0 ? 8 : tabSize, true, out, bytes);
        if (result == StreamResult::NotUtf8) {
            // Not UTF-8: the file is its bytes, a leading mark included, read again from its start.
            out = DecodedFile{};
            result = ::lseek(fd, 0, SEEK_SET) == 0 ? DecodeStream(fd, size, tabSize == 0 ? 8 : tabSize, false, out, bytes)
                                                   : StreamResult::ReadError;
        }
        ok = result == StreamResult::Done;
    }
    ::close(fd);
    if (!ok) {
        out = DecodedFile{};
        bytes = 0;
    }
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

bool SaveEditorFile(const std::string& path, EditorLines& lines, const EncodeOptions& options, TextEncoding encoding,
                    bool byteOrderMark, int& error)
{
    // The path is resolved already: resolving it again would take a new file's UTF-8 name for
    // code-page text and create the file under another name.
    FileSave save(path, FileSave::Name::Native);
    if (!save.IsOpen()) {
        error = errno ? errno : EIO;
        return false;
    }
    const std::string_view lineEnd = options.lfOnly ? "\n" : "\r\n";
    const bool utf8 = encoding == TextEncoding::Utf8;
    // Each line goes into the buffer in its file form; a full buffer is written as one piece.
    std::string buffer(kSaveBuffer, '\0');
    size_t used = 0;
    auto room = [&](size_t need) {
        if (used + need <= buffer.size())
            return;
        save.Write(buffer.data(), used);
        used = 0;
        if (need > buffer.size())
            buffer.resize(need);
    };
    auto put = [&](std::string_view text) {
        std::memcpy(buffer.data() + used, text.data(), text.size());
        used += text.size();
    };
    if (utf8 && byteOrderMark)
        put(kUtf8ByteOrderMark);
    for (uint32_t i = 0; i < lines.Count(); ++i) {
        std::string& text = lines[i].text;
        TrimLine(text, options);
        room((utf8 ? MaxUtf8Size(text.size()) : text.size()) + lineEnd.size());
        if (utf8)
            used += CodePageToUtf8(text, buffer.data() + used);
        else
            put(text);
        put(lineEnd);
    }
    if (options.crLfAtEof && lines.Count() && !lines[lines.Count() - 1].text.empty()) {
        room(lineEnd.size());
        put(lineEnd);
    }
    save.Write(buffer.data(), used);
    if (!save.Commit()) {
        error = errno ? errno : EIO;
        return false;
    }
    error = 0;
    return true;
}
