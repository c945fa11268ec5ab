// Number conversions with the 32-bit results that the program's files and fields expect.
#pragma once

#include <cstdint>
#include <string_view>

// As the C library's strtol and strtoul where long is 32 bits: leading blanks and a sign,
// base 0 takes "0x" as hex and a leading "0" as octal; out-of-range values clamp to the
// 32-bit limits and set *overflow. *end receives the index of the first character not read
// (0 when no digit was read).
int32_t StrToL32(std::string_view text, size_t* end = nullptr, int base = 0, bool* overflow = nullptr);
uint32_t StrToUL32(std::string_view text, size_t* end = nullptr, int base = 0, bool* overflow = nullptr);

// The value of a hexadecimal digit of either case, or -1.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A whole text as one number: true only when digits were read and nothing but blanks follows.
bool ParseInt32(std::string_view text, int32_t& value, int base = 0);
bool ParseUInt32(std::string_view text, uint32_t& value, int base = 0);
