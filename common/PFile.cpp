// PFile: the whole-file and the through-the-descriptor modes, and the field readers on top.
#include "common/PFile.h"

#include "common/Message.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads little-endian numbers and length-prefixed texts from a descriptor that the object owns.
// The constructor picks one of two modes: a file up to kWholeLimit is loaded into data_ and pos_
// is its position, while for a larger one data_ stays null and the descriptor's own offset is the
// position. Read, Seek and Tell test data_ to tell the modes apart, and the field readers are
// built on Read, so they need not know the mode.
uint32_t ReadFully(int fd, uint8_t* dst, uint32_t count)
{
    uint32_t got = 0;
    while (got < count) {
        // A read may deliver less than was asked, so it goes on until count is reached, the file
        // ends or an error other than an interruption comes.
        ssize_t n = read(fd, dst + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<uint32_t>(n);
    }
    return got;
}

} // namespace

PFile::PFile(int handle, std::string_view name) : handle_(handle), name_(name)
{
    struct stat st;
    uint64_t length = handle >= 0 && fstat(handle, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    // A length that does not fit 32 bits is held as UINT32_MAX; a failed fstat counts as length 0.
    size_ = static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX));
    if (size_ > kWholeLimit)
        return;
    // data_ is set even for an empty or failed file, so that later reads meet the size check and
    // not the descriptor.
    data_.reset(new uint8_t[size_ ? size_ : 1]());
    // Reading starts at the descriptor's current offset, so the caller must hand over a small file
    // at its start; otherwise fewer than size_ bytes arrive and it counts as failed.
    uint32_t got = handle >= 0 ? ReadFully(handle, data_.get(), size_) : 0;
    if (handle < 0 || got < size_) {
        DoMessage("m", 5280, name_);
        if (handle_ >= 0)
            close(handle_);
        // Keeps the destructor from closing the same descriptor again.
        handle_ = -1;
        // Only what was read is there: a read beyond it is refused, never served from the empty rest.
        size_ = got;
    }
}

PFile::~PFile()
{
    if (handle_ >= 0)
        close(handle_);
}

uint32_t PFile::ReadHandle(void* dst, uint32_t count)
{
    uint32_t got = handle_ >= 0 ? ReadFully(handle_, static_cast<uint8_t*>(dst), count) : 0;
    // Unlike the memory mode, a short read here leaves the bytes it got in dst and returns their
    // number.
    if (got < count && !quiet)
        DoMessage("m", 5280, name_);
    return got;
}

uint32_t PFile::Read(void* dst, uint32_t count)
{
    if (count == 0)
        return 0;
    // A skip reports count even when it goes past the end; the next real read fails instead. In
    // memory the position stops at UINT32_MAX, as wrapping would bring it back to the start of the
    // data.
    if (!dst) {
        if (data_)
            pos_ = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(pos_) + count, UINT32_MAX));
        else if (handle_ >= 0)
            lseek(handle_, count, SEEK_CUR);
        return count;
    }
    if (!data_)
        return ReadHandle(dst, count);
    // The sum is 64-bit: position 4294967295 plus 2 would be 1 in 32 bits and pass. A refused read
    // copies nothing and leaves pos_ alone.
    if (static_cast<uint64_t>(pos_) + count > size_) {
        if (!quiet)
            DoMessage("m", 5017);
        return 0;
    }
    std::memcpy(dst, data_.get() + pos_, count);
    pos_ += count;
    return count;
}

void PFile::Seek(uint32_t position)
{
    if (data_)
        pos_ = position;
    else if (handle_ >= 0)
        lseek(handle_, position, SEEK_SET);
}

uint32_t PFile::Tell() const
{
    if (data_)
        return pos_;
    // Moving by 0 from the current place just asks for the offset.
    off_t at = handle_ >= 0 ? lseek(handle_, 0, SEEK_CUR) : 0;
    return at < 0 ? 0 : static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(at), UINT32_MAX));
}

bool PFile::ReadByte(uint8_t& value)
{
    return Read(&value, 1) == 1;
}

bool PFile::ReadWord(uint16_t& value)
{
    uint8_t b[2];
    if (Read(b, 2) != 2)
        return false;
    // Put together byte by byte, so the host's byte order does not matter: 34 12 in the file gives
    // 0x1234.
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool PFile::ReadDword(uint32_t& value)
{
    uint8_t b[4];
    if (Read(b, 4) != 4)
        return false;
    // The top byte is made unsigned first, as shifting 0x80 or more by 24 would not fit an int.
    value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool PFile::ReadLength(int bits, uint32_t& length)
{
    if (bits == 8) {
        uint8_t v;
        if (!ReadByte(v))
            return false;
        length = v;
        return true;
    }
    if (bits == 16) {
        uint16_t v;
        if (!ReadWord(v))
            return false;
        length = v;
        return true;
    }
    return ReadDword(length);
}

bool PFile::ReadText(int bits, char* dst, size_t capacity)
{
    uint32_t length;
    if (!ReadLength(bits, length))
        return false;
    // With zeroTerminate and a capacity of 8, a length of 7 fits and 8 does not.
    size_t need = static_cast<size_t>(length) + (zeroTerminate ? 1 : 0);
    if (!dst || need > capacity) {
        // The text is passed over so that the caller can go on with the field behind it.
        Read(nullptr, length);
        return false;
    }
    if (length > 0 && Read(dst, length) != length)
        return false;
    if (zeroTerminate)
        dst[length] = 0;
    return true;
}

bool PFile::ReadText(int bits, std::string& dst)
{
    uint32_t length;
    if (!ReadLength(bits, length))
        return false;
    uint32_t at = Tell();
    // With a size of 100 and the position at 90, a length of 20 is refused. The text is not
    // skipped then: the position stays just behind the length.
    uint32_t remaining = size_ > at ? size_ - at : 0;
    // A damaged length must not make us allocate what the file cannot hold.
    if (length > remaining) {
        if (!quiet) {
            if (data_)
                DoMessage("m", 5017);
            else
                DoMessage("m", 5280, name_);
        }
        return false;
    }
    // dst already has its new size if the read then fails, so its contents count only when true is
    // returned.
    dst.resize(length);
    return length == 0 || Read(dst.data(), length) == length;
}

bool PFile::ReadStr8(char* dst, size_t capacity) { return ReadText(8, dst, capacity); }
bool PFile::ReadStr16(char* dst, size_t capacity) { return ReadText(16, dst, capacity); }
bool PFile::ReadStr32(char* dst, size_t capacity) { return ReadText(32, dst, capacity); }
bool PFile::ReadStr8(std::string& dst) { return ReadText(8, dst); }
bool PFile::ReadStr16(std::string& dst) { return ReadText(16, dst); }
bool PFile::ReadStr32(std::string& dst) { return ReadText(32, dst); }
