// Editor file bytes: line breaks, tab expansion, trailing blanks, the end of the file.
#include "editor/EditorFile.h"

#include "common/FileSave.h"
#include "common/Paths.h"
#include "editor/ByteWords.h"
#include "editor/LineText.h"
#include "editor/Utf8Lines.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a file descriptor when the reading that opened it ends, by an exception too.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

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

// Gives the lines of one block their holds in batches: one atomic step for many lines.
class BlockHolds {
public:
    BlockHolds() = default;
    // Takes over the hold that LineBlock::Make gave.
    explicit BlockHolds(LineBlock* block) : block_(block) {}
    ~BlockHolds() { Reset(nullptr); }
    BlockHolds(const BlockHolds&) = delete;
    BlockHolds& operator=(const BlockHolds&) = delete;

    void Reset(LineBlock* block)
    {
        if (block_)
            block_->Release(spare_ + 1);
        block_ = block;
        spare_ = 0;
    }
    LineBlock* Block() const { return block_; }
    LineText Line(size_t offset, size_t length)
    {
        if (spare_ == 0) {
            block_->Hold(kBatch);
            spare_ = kBatch;
        }
        --spare_;
        return LineText(block_, static_cast<uint32_t>(offset), static_cast<uint32_t>(length), LineText::Held);
    }

private:
    static constexpr size_t kBatch = 4096;
    LineBlock* block_ = nullptr;
    size_t spare_ = 0;
};

// A block's texts are found by 32-bit offsets.
constexpr size_t kLargestBlock = size_t{1} << 30;

// Writes the texts that a load makes of its own (tabs expanded) one after another into shared
// blocks, each twice the size of the one before.
class BlockWriter {
public:
    LineText Add(std::string_view text)
    {
        const size_t need = text.size() + 1;
        if (!holds_.Block() || holds_.Block()->Capacity() - used_ < need) {
            next_ = std::min(next_ * 2, kLargestBlock);
            holds_.Reset(LineBlock::Make(std::max(next_, need)));
            used_ = 0;
        }
        char* at = holds_.Block()->Data() + used_;
        std::memcpy(at, text.data(), text.size());
        at[text.size()] = '\0';
        LineText line = holds_.Line(used_, text.size());
        used_ += need;
        return line;
    }

private:
    BlockHolds holds_;
    size_t used_ = 0;
    size_t next_ = size_t{32} << 10;
};

// Appends line with its tabs expanded, in pieces when it is longer than a line may be.
void AppendExpanded(DecodedText& out, BlockWriter& writer, std::string& expanded, std::string_view line,
                    uint32_t tabSize)
{
    expanded.clear();
    for (size_t p = 0;;) {
        const size_t tab = line.find('\t', p);
        expanded.append(line.substr(p, tab == std::string_view::npos ? std::string_view::npos : tab - p));
        if (tab == std::string_view::npos)
            break;
        expanded.append(tabSize - expanded.size() % tabSize, ' ');
        p = tab + 1;
    }
    // A line longer than a line may be becomes several lines, none of its text lost.
    const std::string_view whole = expanded;
    for (size_t p = 0; p < whole.size() || p == 0; p += MaxLineLength)
        out.lines.Append(EditorLine(writer.Add(whole.substr(p, MaxLineLength))));
    if (whole.size() > MaxLineLength)
        ++out.splitLines;
}

// About the number of lines of text, a little more rather than less: counted in a long text's
// first part, so that the line vector is sized once without a pass over the whole text.
size_t LineEstimate(std::string_view text)
{
    constexpr size_t kSample = size_t{64} << 10;
    if (text.size() <= kSample)
        return CountLineFeeds(text) + 1;
    const size_t sampled = CountLineFeeds(text.substr(0, kSample));
    const double estimate = static_cast<double>(sampled + 1) * static_cast<double>(text.size()) / kSample * 1.05;
    return static_cast<size_t>(std::min(estimate, static_cast<double>(text.size()) + 1));
}

// Makes the lines of the text that starts at offset base of a block, each where it stands: a
// line is a piece of the block, its line break overwritten with the NUL that ends it (the block
// has room for one byte after the text). A line with tabs is expanded into a block of its own kind.
class LineMaker {
public:
    LineMaker(BlockHolds& holds, size_t base, size_t length, uint32_t tabSize, DecodedText& out)
        : holds_(holds), base_(base), text_(holds.Block()->Data() + base), tabSize_(tabSize), out_(out)
    {
        out.lines.Reserve(LineEstimate(std::string_view(text_, length)));
    }
    LineMaker(const LineMaker&) = delete;
    LineMaker& operator=(const LineMaker&) = delete;

    // The line [start, end) of the text, lf when an LF at end ends it.
    void operator()(size_t start, size_t end, bool tab, bool lf)
    {
        // The CR of a CR LF belongs to the line break.
        if (lf && end > start && text_[end - 1] == '\r') {
            --end;
            ++crlfBreaks_;
        }
        const std::string_view line(text_ + start, end - start);
        if (tab) {
            AppendExpanded(out_, writer_, expanded_, line, tabSize_);
        } else if (base_ + end > kLargestBlock) {
            // Beyond what a line's offset reaches: the line is copied.
            for (size_t q = 0; q < line.size(); q += MaxLineLength)
                out_.lines.Append(EditorLine(writer_.Add(line.substr(q, MaxLineLength))));
            out_.splitLines += line.size() > MaxLineLength;
        } else {
            text_[end] = '\0';
            // A line longer than a line may be becomes several lines, none of its text lost.
            for (size_t q = 0; q < line.size() || q == 0; q += MaxLineLength)
                out_.lines.Append(
                    EditorLine(holds_.Line(base_ + start + q, std::min<size_t>(MaxLineLength, line.size() - q))));
            out_.splitLines += line.size() > MaxLineLength;
        }
    }

    // After the last line: a text without CR LF breaks keeps LF breaks, so that a file with no
    // line break at all gets the system's LF when lines are added to it.
    void Finish() { out_.lfOnly = crlfBreaks_ == 0; }

private:
    BlockHolds& holds_;
    size_t base_;
    char* text_;
    uint32_t tabSize_;
    DecodedText& out_;
    BlockWriter writer_;
    std::string expanded_;
    size_t crlfBreaks_ = 0;
};

// Splits the length bytes of the block into lines where they stand.
void SplitLines(BlockHolds& holds, size_t length, uint32_t tabSize, DecodedText& out)
{
    const char* text = holds.Block()->Data();
    LineMaker line(holds, 0, length, tabSize, out);
    for (size_t p = 0; p < length;) {
        const LineScan scan = ScanLine(text + p, length - p);
        const size_t lf = p + scan.end;
        line(p, lf, scan.tab, lf < length);
        p = lf + 1;
    }
    line.Finish();
}

// Makes lines of the length bytes of a file held in the block (which has room for one byte
// more), as the window takes them; with utf8 the bytes are converted where they stand, and split
// into lines in the same pass. False when utf8 was asked and the bytes are no UTF-8: the block's
// bytes are then spoiled.
bool DecodeBlock(BlockHolds& holds, size_t length, uint32_t tabSize, bool utf8, DecodedFile& out)
{
    if (!utf8) {
        SplitLines(holds, length, tabSize, out.text);
        return true;
    }
    char* text = holds.Block()->Data();
    const bool mark = std::string_view(text, length).starts_with(kUtf8ByteOrderMark);
    const size_t start = mark ? kUtf8ByteOrderMark.size() : 0;
    LineMaker line(holds, start, length - start, tabSize, out.text);
    bool lossy = false;
    if (Utf8ToCodePageLines(text + start, length - start, lossy, line) == std::string_view::npos)
        return false;
    line.Finish();
    out.encoding = TextEncoding::Utf8;
    out.byteOrderMark = mark;
    out.lossy = lossy;
    return true;
}

// A block holding a copy of bytes, with room for one byte more.
LineBlock* BlockOf(std::string_view bytes)
{
    LineBlock* block = LineBlock::Make(bytes.size() + 1);
    if (!bytes.empty())
        std::memcpy(block->Data(), bytes.data(), bytes.size());
    return block;
}

// Reads the open file from its start into the block of holds (which gets larger when the file
// has grown since its size was taken), keeping room for one byte after it; false when a read
// failed.
bool ReadWhole(int fd, BlockHolds& holds, size_t& length)
{
    length = 0;
    for (;;) {
        LineBlock* block = holds.Block();
        if (length + 1 == block->Capacity()) {
            LineBlock* larger = LineBlock::Make(block->Capacity() * 2);
            std::memcpy(larger->Data(), block->Data(), length);
            holds.Reset(larger);
            block = larger;
        }
        const ssize_t n = ::read(fd, block->Data() + length, block->Capacity() - 1 - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        length += static_cast<size_t>(n);
    }
}

// Removes the trailing blanks of a line, unless they are kept.
void TrimLine(LineText& text, const EncodeOptions& options)
{
    if (options.keepTrailingBlanks)
        return;
    const size_t keep = text.find_last_not_of(' ');
    const size_t length = keep == std::string::npos ? 0 : keep + 1;
    // Only a line that had blanks changes: a shared text is cut without a copy.
    if (length != text.size())
        text.resize(length);
}

// The save writes the file through a buffer of this size.
constexpr size_t kSaveBuffer = size_t{1} << 20;

} // namespace

DecodedText DecodeEditorText(std::string_view bytes, uint32_t tabSize)
{
    DecodedText out;
    BlockHolds holds(BlockOf(bytes));
    SplitLines(holds, bytes.size(), tabSize == 0 ? 8 : tabSize, out);
    return out;
}

DecodedFile DecodeEditorFile(std::string_view bytes, uint32_t tabSize)
{
    if (tabSize == 0)
        tabSize = 8;
    DecodedFile out;
    BlockHolds holds(BlockOf(bytes));
    if (DecodeBlock(holds, bytes.size(), tabSize, true, out))
        return out;
    // Not UTF-8: the file is its bytes, a leading mark included.
    out = DecodedFile{};
    holds.Reset(BlockOf(bytes));
    DecodeBlock(holds, bytes.size(), tabSize, false, out);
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
    const OpenFile file(OpenRegularFile(path, O_RDONLY));
    const int fd = file.get();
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
    return ok;
}

bool LoadEditorFile(const std::string& path, uint32_t tabSize, DecodedFile& out, uint64_t& bytes)
{
    out = DecodedFile{};
    bytes = 0;
    if (tabSize == 0)
        tabSize = 8;
    const OpenFile file(OpenRegularFile(path, O_RDONLY));
    const int fd = file.get();
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // The file is read into the block its lines will share, one byte more than its size at
        // once, so that one read tells whether it grew meanwhile.
        BlockHolds holds(LineBlock::Make(static_cast<size_t>(st.st_size) + 2));
        size_t length = 0;
        ok = ReadWhole(fd, holds, length);
        bytes = length;
        if (ok && !DecodeBlock(holds, length, tabSize, true, out)) {
            // Not UTF-8: the file is its bytes, a leading mark included, read again from its start.
            out = DecodedFile{};
            ok = ::lseek(fd, 0, SEEK_SET) == 0 && ReadWhole(fd, holds, length);
            bytes = length;
            if (ok)
                DecodeBlock(holds, length, tabSize, false, out);
        }
    }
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
        LineText& text = lines[i].text;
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
