// Line source and record sink shared by the text data-file formats, and their hex digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FileSave;
class FormatReport;

// Value of a hexadecimal digit (either case), or -1.
extern const int8_t kHexDigitValue[256];
// Two upper-case hex digits of each byte value.
extern const char kHexPairText[256][2];

inline bool IsHexDigit(char c)
{
    return kHexDigitValue[static_cast<uint8_t>(c)] >= 0;
}

// A digit pair of a strict field: false when either character is not a hex digit.
inline bool ReadHexPair(const char* p, uint8_t& value)
{
    int hi = kHexDigitValue[static_cast<uint8_t>(p[0])];
    int lo = kHexDigitValue[static_cast<uint8_t>(p[1])];
    value = static_cast<uint8_t>(hi * 16 + lo);
    return (hi | lo) >= 0;
}

inline char* PutHexPair(char* out, uint8_t value)
{
    out[0] = kHexPairText[value][0];
    out[1] = kHexPairText[value][1];
    return out + 2;
}

// A working buffer that is not cleared first: only what is read or written into it counts.
class RawBuffer {
public:
    explicit RawBuffer(size_t size) : data_(new char[size]), size_(size) {}
    char* data() { return data_.get(); }
    size_t size() const { return size_; }

private:
    std::unique_ptr<char[]> data_;
    size_t size_;
};

// Reads a text file line by line as a text-mode stream with a line buffer of 720 characters
// does: CR LF counts as LF, the first Ctrl-Z ends the file, and a line of 719 characters or
// more comes in pieces of at most 719 (its newline counted). The source owns the handle.
class LineSource {
public:
    static constexpr size_t kPiece = 719;

    explicit LineSource(int fd);
    ~LineSource();
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // The next piece without its line end; false at the end of the file or after a failed read.
    bool Next(std::string_view& piece);
    // Line of the last piece (1 for the first), or the line after the last at the end.
    uint64_t Line() const { return line_; }
    bool ReadFailed() const { return failed_; }

private:
    bool Fill();

    int fd_;
    RawBuffer buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool midLine_ = false;
    bool atEnd_ = false;
    uint64_t line_ = 0;
};

// Collects a file's bytes through the program's save (FileSave): the new contents become the
// file's in Finish, only when every write succeeded; a failed save keeps the old file.
class RecordSink {
public:
    // Opens the save; when the file may not be written, shows 5230 and the sink stays closed.
    RecordSink(const std::string& path, FormatReport& report);
    ~RecordSink();
    RecordSink(const RecordSink&) = delete;
    RecordSink& operator=(const RecordSink&) = delete;

    bool IsOpen() const;
    bool Failed() const { return failed_; }

    void Put(std::string_view text) { Put(text.data(), text.size()); }
    void Put(const char* data, size_t size);
    // Room for at most n bytes at the end of the buffer; Advance(k) keeps the k written there.
    char* Reserve(size_t n);
    void Advance(size_t n) { used_ += n; }

    // Writes what is left and commits the save. Shows 5007 and keeps the old contents when any
    // write failed. True when the target now holds the new content.
    bool Finish();

private:
    void Flush();

    FormatReport& report_;
    std::unique_ptr<FileSave> save_;
    bool failed_ = false;
    RawBuffer buffer_;
    size_t used_ = 0;
};
