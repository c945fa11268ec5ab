// Buffered reads and seeks over a binary data file.
#include "buffers/formats/ByteSource.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Serves reads from one buffer and keeps three positions in step: buffer_[0] lies at bufferStart_
// in the file, pos_ is the next byte to hand out, and the handle itself stands at bufferStart_ +
// end_. Counting starts at 0, so the handle must arrive at the start of the file. A failed read or
// seek sets failed_ for good, after which no more data is fetched, though bytes still buffered can
// be read.
ByteSource::ByteSource(int fd) : fd_(fd), buffer_(new uint8_t[kBufferBytes])
{
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode))
        size_ = static_cast<uint64_t>(info.st_size);
}

ByteSource::~ByteSource()
{
    ::close(fd_);
}

bool ByteSource::Fill()
{
    if (failed_)
        return false;
    // Callers come here with the buffer used up. Adding end_ before it is cleared keeps Tell
    // unchanged across the refill.
    bufferStart_ += end_;
    pos_ = end_ = 0;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.get(), kBufferBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failed_ = true;
            return false;
        }
        end_ = static_cast<size_t>(n);
        return n > 0;
    }
}

bool ByteSource::Read(void* dest, size_t count)
{
    auto* out = static_cast<uint8_t*>(dest);
    while (count > 0) {
        if (pos_ == end_ && !Fill())
            return false;
        // A request may span refills: with 10 bytes left and 24 wanted, 10 are copied, then 14
        // from the next fill.
        size_t take = end_ - pos_ < count ? end_ - pos_ : count;
        std::memcpy(out, buffer_.get() + pos_, take);
        pos_ += take;
        out += take;
        count -= take;
    }
    return true;
}

const uint8_t* ByteSource::Peek(size_t want, size_t& available)
{
    if (end_ - pos_ < want && !failed_) {
        // The unread bytes move to the front, and the buffer fills up behind them.
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
        bufferStart_ += pos_;
        end_ -= pos_;
        pos_ = 0;
        // One read may bring less than asked, so it repeats until want is reached, taking whatever
        // more fits.
        while (end_ < want) {
            ssize_t n = ::read(fd_, buffer_.get() + end_, kBufferBytes - end_);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed_ = true;
            if (n <= 0)
                break;
            end_ += static_cast<size_t>(n);
        }
    }
    available = end_ - pos_;
    return buffer_.get() + pos_;
}

bool ByteSource::ReadU16(uint16_t& value)
{
    // Zeroed so that bytes missing at the end of the file count as 0 in value.
    uint8_t b[2] = {};
    bool ok = Read(b, 2);
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return ok;
}

bool ByteSource::ReadU32(uint32_t& value)
{
    uint8_t b[4] = {};
    bool ok = Read(b, 4);
    // Widened before shifting, as a top byte of 80 or more would reach the sign bit of an int.
    value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
            static_cast<uint32_t>(b[3]) << 24;
    return ok;
}

void ByteSource::Seek(uint64_t position)
{
    // The end of the buffer counts as inside: nothing is dropped, and the next read refills from
    // there.
    if (position >= bufferStart_ && position <= bufferStart_ + end_) {
        pos_ = static_cast<size_t>(position - bufferStart_);
        return;
    }
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
        failed_ = true;
        return;
    }
    bufferStart_ = position;
    pos_ = end_ = 0;
}
