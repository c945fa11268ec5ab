// ByteSource: a binary data file read byte by byte through a buffer, with seeks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Owns the handle and closes it. Reads stop at the end of the file or at a failed read; the two
// are told apart by ReadFailed.
class ByteSource {
public:
    static constexpr size_t kBufferBytes = 65536;

    explicit ByteSource(int fd);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The next byte; false at the end of the file or after a failed read.
    bool Get(uint8_t& byte)
    {
        if (pos_ == end_ && !Fill())
            return false;
        byte = buffer_[pos_++];
        return true;
    }
    // Gives the last byte back to the next Get.
    void Unget() { --pos_; }
    // count bytes; false when fewer came (what came is in dest).
    bool Read(void* dest, size_t count);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    // The buffered bytes from the read position on, at least want of them (want at most 64 KB)
    // unless the file ends or fails first: available says how many. Skip moves past them.
    const uint8_t* Peek(size_t want, size_t& available);
    void Skip(size_t count) { pos_ += count; }

    uint64_t Tell() const { return bufferStart_ + pos_; }
    // Places the next read anywhere, also past the end (reads there give nothing).
    void Seek(uint64_t position);
    // The file's length when it was opened (0 for what is not a regular file).
    uint64_t Size() const { return size_; }
    bool ReadFailed() const { return failed_; }

private:
    bool Fill();

    int fd_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    uint64_t bufferStart_ = 0; // file position of buffer_[0]
    uint64_t size_ = 0;
    bool failed_ = false;
};
