// Formatted input with scanf rules for scripts: the values are handed back, never stored through
// an address, so the caller decides where each may go.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Characters to scan, one at a time; at most one character is ever put back.
class ScanSource {
public:
    virtual ~ScanSource() = default;
    virtual int Get() = 0; // EOF at the end
    virtual void Unget(int c) = 0;
};

class TextScanSource : public ScanSource {
public:
    explicit TextScanSource(std::string_view text) : text_(text) {}
    int Get() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : EOF; }
    void Unget(int c) override
    {
        if (c != EOF && at_ > 0)
            --at_;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

class StreamScanSource : public ScanSource {
public:
    explicit StreamScanSource(std::FILE* stream) : stream_(stream) {}
    int Get() override { return std::fgetc(stream_); }
    void Unget(int c) override
    {
        if (c != EOF)
            std::ungetc(c, stream_);
    }

private:
    std::FILE* stream_;
};

// One value a conversion assigned: a number (integer or real), or characters (%s, %c, %[).
struct ScanValue {
    enum Kind { Integer, Real, Chars } kind = Integer;
    int64_t integer = 0;
    double real = 0;
    std::string chars;
    bool terminated = false; // %s and %[ store a zero after their characters, %c does not
};

// Scans the source as scanf does with this format: the values of the conversions that assign,
// in order (%n included, which C does not count). At most maxValues values are taken: a
// conversion that would need one more ends the scan. The result is C's: the number of
// assigning conversions other than %n, or EOF when the input ended before the first conversion.
int ScanFormatted(std::string_view format, ScanSource& in, size_t maxValues, std::vector<ScanValue>& values);
