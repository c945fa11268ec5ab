// ParseNumber: the literal grammar of the evaluator.
#include "symbols/NumberLiteral.h"

#include "common/Numbers.h"
#include "common/TextHelpers.h"
#include "symbols/BaseTypes.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Past every base the literals use, so that a non-digit ends any run of digits.
int DigitValue(char c)
{
    const int d = HexDigitValue(c);
    return d < 0 ? 99 : d;
}

bool IsHexDigit(char c)
{
    return DigitValue(c) < 16;
}

bool IsDecDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// An unsigned conversion of the digits in base that starts at text: stops at the first
// character that is no digit of the base and caps at 0xFFFFFFFF, as the 32-bit strtoul does.
uint32_t ConvertDigits(const char* text, int base, size_t& consumed)
{
    uint64_t v = 0;
    size_t i = 0;
    for (; DigitValue(text[i]) < base; ++i) {
        v = v * base + DigitValue(text[i]);
        if (v > 0xFFFFFFFFu)
            v = 0x100000000u; // stays saturated, never overflows
    }
    consumed = i;
    return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// Decimal floating text: digits, an optional fraction and an optional exponent with digits.
// Answers the length (0: none) and the value rounded to a single; out of range gives an
// infinity or zero, as the conversion does with floating-point exceptions masked.
size_t ParseFloat(const char* text, float& value)
{
    size_t i = 0;
    size_t mantissaDigits = 0;
    while (IsDecDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (text[i] == '.') {
        ++i;
        while (IsDecDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            ++j;
        if (IsDecDigit(text[j])) {
            while (IsDecDigit(text[j]))
                ++j;
            i = j;
        }
    }
    auto r = std::from_chars(text, text + i, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        double d = 0;
        auto rd = std::from_chars(text, text + i, d, std::chars_format::general);
        if (rd.ec == std::errc())
            value = std::fabs(d) > 1.0 ? std::numeric_limits<float>::infinity() : 0.0f;
        else {
            // Beyond double too: the exponent's sign tells overflow from underflow.
            const char* e = text;
            while (e < text + i && *e != 'e' && *e != 'E')
                ++e;
            value = (e < text + i && e[1] == '-') ? 0.0f : std::numeric_limits<float>::infinity();
        }
    } else if (r.ec != std::errc()) {
        return 0;
    }
    return i;
}

} // namespace

bool ParseNumber(const char* text, NumberLiteral& lit)
{
    lit = NumberLiteral{};
    char c = text[0];

    auto floating = [&]() {
        float f = 0;
        size_t n = ParseFloat(text, f);
        if (n == 0) {
            lit.notANumber = 1;
            return true;
        }
        lit.value = std::bit_cast<uint32_t>(f);
        lit.type = TypeFloat;
        lit.length = static_cast<uint16_t>(n);
        return true;
    };

    if (c == '.')
        return floating();

    if (c == '\'') {
        // 'ab' is 0x6162: the first character is the most significant.
        const char* p = text + 1;
        uint32_t value = 0;
        int count = 0;
        while (*p && *p != '\'' && *p != '"') {
            uint8_t byte;
            if (*p == '\\') {
                ++p;
                byte = static_cast<uint8_t>(ParseEscape(p));
            } else {
                byte = static_cast<uint8_t>(*p++);
            }
            if (count < 5)
                ++count;
            value = (value << 8) | byte;
        }
        if (*p)
            ++p; // the closing quote
        if (count != 1 && count != 2 && count != 4)
            return false;
        lit.value = value;
        lit.type = TypeForSize(static_cast<uint16_t>(count));
        lit.length = static_cast<uint16_t>(p - text);
        return true;
    }

    if (!IsDecDigit(c)) {
        lit.notANumber = 1;
        return true;
    }

    size_t len = 0;
    uint32_t value = 0;
    if (c == '0' && Upper(text[1]) == 'X') {
        size_t digits = 0;
        value = ConvertDigits(text + 2, 16, digits);
        len = 2 + digits;
    } else {
        size_t run = 0;
        bool sawE = false;
        while (IsHexDigit(text[run])) {
            if (Upper(text[run]) == 'E')
                sawE = true;
            ++run;
        }
        if (text[run] == '.')
            return floating();
        if (Upper(text[run]) == 'H') {
            size_t digits = 0;
            value = ConvertDigits(text, 16, digits);
            len = run + 1;
        } else if (Upper(text[run - 1]) == 'B') {
            // The binary digits from the start, then one character taken as the "B".
            size_t digits = 0;
            value = ConvertDigits(text, 2, digits);
            len = digits + 1;
        } else if (sawE) {
            return floating();
        } else {
            size_t digits = 0;
            value = ConvertDigits(text, 10, digits);
            len = digits;
        }
    }
    if (Upper(text[len]) == 'L') {
        ++len;
        lit.type = TypeULong;
    } else {
        lit.type = value <= 0xFFFF ? TypeUInt : TypeULong;
    }
    lit.value = value;
    lit.length = static_cast<uint16_t>(len);
    lit.notANumber = len == 0;
    return true;
}
