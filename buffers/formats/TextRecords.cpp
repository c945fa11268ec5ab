// Line source and record sink: CR, Ctrl-Z, long lines, and the save of the new file.
#include "buffers/formats/TextRecords.h"

#include "buffers/formats/FormatReport.h"
#include "common/FileSave.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns a file descriptor into lines of text and gathers output text into a file that replaces its
// target only when complete. LineSource::Next hands out views into one buffer and calls Fill
// whenever no whole line is at hand; the eof_ flag that Fill sets ends its loop. RecordSink
// collects bytes through Put or Reserve, Flush passes them to FileSave, and Finish must come last,
// since it alone commits. Both sides remember a failure in failed_. The digit tables serve
// conversion in both directions between bytes and hex text.
constexpr std::array<int8_t, 256> MakeDigitValues()
{
    std::array<int8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            table[c] = static_cast<int8_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            table[c] = static_cast<int8_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            table[c] = static_cast<int8_t>(c - 'a' + 10);
        else
            table[c] = -1;
    }
    return table;
}

constexpr auto kDigitValues = MakeDigitValues();

constexpr size_t kSourceBuffer = 1 << 20;
constexpr size_t kSinkBuffer = 1 << 20;
constexpr char kCtrlZ = 0x1A;

} // namespace

// Index with an unsigned value: a negative char would read before the table. 'f' gives 15, 'G'
// gives -1.
const int8_t kHexDigitValue[256] = {
#define ROW(r) kDigitValues[r], kDigitValues[r + 1], kDigitValues[r + 2], kDigitValues[r + 3], \
               kDigitValues[r + 4], kDigitValues[r + 5], kDigitValues[r + 6], kDigitValues[r + 7]
    ROW(0), ROW(8), ROW(16), ROW(24), ROW(32), ROW(40), ROW(48), ROW(56),
    ROW(64), ROW(72), ROW(80), ROW(88), ROW(96), ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

// Each entry is exactly two characters without a NUL, so it cannot be used as a C string; 0xA5
// gives 'A', '5'.
const char kHexPairText[256][2] = {
#define P(h, l) {h, l}
#define ROW(h) P(h, '0'), P(h, '1'), P(h, '2'), P(h, '3'), P(h, '4'), P(h, '5'), P(h, '6'), P(h, '7'), \
               P(h, '8'), P(h, '9'), P(h, 'A'), P(h, 'B'), P(h, 'C'), P(h, 'D'), P(h, 'E'), P(h, 'F')
    ROW('0'), ROW('1'), ROW('2'), ROW('3'), ROW('4'), ROW('5'), ROW('6'), ROW('7'),
    ROW('8'), ROW('9'), ROW('A'), ROW('B'), ROW('C'), ROW('D'), ROW('E'), ROW('F'),
#undef ROW
#undef P
};

namespace {

// Small files get a small buffer; a large one is read a megabyte at a time.
size_t SourceBufferSize(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return kSourceBuffer;
    // The extra byte leaves room after the whole file is read, so the read that finds the end
    // still asks for at least one byte.
    size_t wanted = static_cast<size_t>(info.st_size) + 1;
    return wanted < 4096 ? 4096 : wanted > kSourceBuffer ? kSourceBuffer : wanted;
}

} // namespace

LineSource::LineSource(int fd) : fd_(fd), buffer_(SourceBufferSize(fd)) {}

// The source owns the descriptor; callers must not close it themselves.
LineSource::~LineSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Moves the unread bytes to the front, which invalidates every piece handed out before. Room must
// remain behind them, because a read of zero bytes would look like the end of the file.
bool LineSource::Fill()
{
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // A half line before a failed read is not a line of the file.
            failed_ = true;
            eof_ = true;
            end_ = pos_;
            return false;
        }
        if (got == 0) {
            eof_ = true;
            return false;
        }
        // A text stream ends at the first Ctrl-Z, whatever follows it.
        char* fresh = buffer_.data() + end_;
        // True even when Ctrl-Z is the first new byte; eof_ then keeps Next from reading again.
        if (void* stop = std::memchr(fresh, kCtrlZ, static_cast<size_t>(got))) {
            end_ = static_cast<size_t>(static_cast<char*>(stop) - buffer_.data());
            eof_ = true;
            return true;
        }
        end_ += static_cast<size_t>(got);
        return true;
    }
}

// A piece points into buffer_ and holds only until the next call.
bool LineSource::Next(std::string_view& piece)
{
    for (;;) {
        const char* start = buffer_.data() + pos_;
        size_t avail = end_ - pos_;
        size_t span = avail < kPiece ? avail : kPiece;
        if (const void* found = std::memchr(start, '\n', span)) {
            size_t length = static_cast<size_t>(static_cast<const char*>(found) - start);
            pos_ += length + 1;
            if (length > 0 && start[length - 1] == '\r')
                --length;
            piece = std::string_view(start, length);
            // Only the piece that begins a line counts it, so all pieces of a long line share one
            // number.
            if (!midLine_)
                ++line_;
            midLine_ = false;
            return true;
        }
        if (avail >= kPiece) {
            // A line too long for the line buffer goes on in the next piece.
            pos_ += kPiece;
            piece = std::string_view(start, kPiece);
            if (!midLine_)
                ++line_;
            midLine_ = true;
            return true;
        }
        // Fill's result is not needed: it either adds bytes or sets eof_, and start must be taken
        // afresh since the bytes may have moved.
        if (!eof_) {
            Fill();
            continue;
        }
        if (avail > 0) {
            // The last line has no line end.
            pos_ = end_;
            size_t length = avail;
            if (start[length - 1] == '\r')
                --length;
            piece = std::string_view(start, length);
            if (!midLine_)
                ++line_;
            midLine_ = true;
            return true;
        }
        // Past the last line: the place where more was expected.
        if (!atEnd_) {
            // Counted once, so further calls at the end leave line_ unchanged.
            atEnd_ = true;
            ++line_;
        }
        return false;
    }
}

RecordSink::RecordSink(const std::string& path, FormatReport& report)
    : report_(report), save_(std::make_unique<FileSave>(path, FileSave::Name::Native)), buffer_(kSinkBuffer)
{
    if (!save_->IsOpen())
        report_.Fail(kMsgCannotCreate);
}

// An unfinished save is abandoned by FileSave: the old file stays.
RecordSink::~RecordSink() = default;

bool RecordSink::IsOpen() const
{
    return save_->IsOpen();
}

// used_ goes back to 0 even after a failure, so Reserve still has room; once failed_ is set, later
// bytes are discarded.
void RecordSink::Flush()
{
    const size_t left = used_;
    used_ = 0;
    if (!failed_ && !save_->Write(buffer_.data(), left))
        failed_ = true;
}

void RecordSink::Put(const char* data, size_t size)
{
    if (!IsOpen())
        return;
    if (buffer_.size() - used_ < size) {
        // Buffered bytes go out first to keep the order of the output.
        Flush();
        if (size >= buffer_.size()) {
            // Large blocks go straight to the file.
            if (!failed_ && !save_->Write(data, size))
                failed_ = true;
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, data, size);
    used_ += size;
}

// n must not exceed kSinkBuffer, as a flush frees no more than that. The bytes count only once
// Advance is called.
char* RecordSink::Reserve(size_t n)
{
    if (buffer_.size() - used_ < n)
        Flush();
    return buffer_.data() + used_;
}

// A file that could not be opened was already reported by the constructor. Write failures are
// reported here, once, and after one Commit is not tried.
bool RecordSink::Finish()
{
    if (!IsOpen())
        return false;
    Flush();
    if (failed_ || !save_->Commit()) {
        failed_ = true;
        save_->Abandon();
        report_.Fail(kMsgWriteError);
        return false;
    }
    return true;
}
