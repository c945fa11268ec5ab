// 32-bit strtol and strtoul, independent of the width of long on this machine.
#include "common/Numbers.h"

namespace {

// Turns text into 32-bit numbers by way of a 64-bit magnitude. ReadMagnitude takes the blanks,
// sign, prefix and digits; StrToL32 and StrToUL32 clamp its result to their own range; ParseInt32
// and ParseUInt32 then insist that the whole text was used. A text without digits travels up as
// end index 0, which a successful read cannot give.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int DigitOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Above the largest base, 36, so any other character ends the digit loop.
    return 99;
}

// Reads sign and magnitude; the magnitude saturates just above 2^32 so callers can clamp.
bool ReadMagnitude(std::string_view s, int base, size_t& pos, bool& negative, uint64_t& mag)
{
    size_t k = 0;
    while (k < s.size() && IsBlank(s[k]))
        ++k;
    negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-'))
        negative = s[k++] == '-';
    // The prefix counts only with a hex digit behind it: "0xg" reads as 0 and stops at the x,
    // index 1.
    if ((base == 0 || base == 16) && k + 1 < s.size() && s[k] == '0' && (s[k + 1] == 'x' || s[k + 1] == 'X')
        && k + 2 < s.size() && DigitOf(s[k + 2]) < 16) {
        base = 16;
        k += 2;
    } else if (base == 0) {
        // The leading 0 stays in place as a digit, so "0" alone is a number; "010" gives 8, and
        // "08" stops at index 1.
        base = k < s.size() && s[k] == '0' ? 8 : 10;
    }
    if (base < 2 || base > 36)
        return false;
    size_t first = k;
    mag = 0;
    while (k < s.size() && DigitOf(s[k]) < base) {
        mag = mag * static_cast<unsigned>(base) + static_cast<unsigned>(DigitOf(s[k]));
        // Capping after each digit keeps the next product within 64 bits, while the loop still
        // consumes the rest of an overlong number, so pos lands behind it.
        if (mag > (uint64_t(1) << 33))
            mag = (uint64_t(1) << 33);
        ++k;
    }
    if (k == first)
        return false;
    pos = k;
    return true;
}

} // namespace

int32_t StrToL32(std::string_view text, size_t* end, int base, bool* overflow)
{
    size_t pos = 0;
    bool negative = false;
    uint64_t mag = 0;
    if (overflow)
        *overflow = false;
    if (!ReadMagnitude(text, base, pos, negative, mag)) {
        if (end)
            *end = 0;
        return 0;
    }
    if (end)
        *end = pos;
    if (negative) {
        // The negative side reaches one further: "-2147483648" is in range. Its magnitude does not
        // fit int32_t, so the negation below is done in 64 bits.
        if (mag > uint64_t(INT32_MAX) + 1) {
            if (overflow)
                *overflow = true;
            return INT32_MIN;
        }
        return static_cast<int32_t>(-static_cast<int64_t>(mag));
    }
    if (mag > uint64_t(INT32_MAX)) {
        if (overflow)
            *overflow = true;
        return INT32_MAX;
    }
    return static_cast<int32_t>(mag);
}

uint32_t StrToUL32(std::string_view text, size_t* end, int base, bool* overflow)
{
    size_t pos = 0;
    bool negative = false;
    uint64_t mag = 0;
    if (overflow)
        *overflow = false;
    if (!ReadMagnitude(text, base, pos, negative, mag)) {
        if (end)
            *end = 0;
        return 0;
    }
    if (end)
        *end = pos;
    if (mag > UINT32_MAX) {
        if (overflow)
            *overflow = true;
        return UINT32_MAX;
    }
    uint32_t v = static_cast<uint32_t>(mag);
    // A minus sign wraps modulo 2^32 and is no overflow: "-1" gives 4294967295.
    return negative ? static_cast<uint32_t>(0u - v) : v;
}

namespace {
bool OnlyBlanksFrom(std::string_view s, size_t k)
{
    for (; k < s.size(); ++k)
        if (!IsBlank(s[k]))
            return false;
    return true;
}
} // namespace

bool ParseInt32(std::string_view text, int32_t& value, int base)
{
    size_t end = 0;
    bool overflow = false;
    int32_t v = StrToL32(text, &end, base, &overflow);
    // On failure value keeps what it held, so a caller may preset a default.
    if (end == 0 || overflow || !OnlyBlanksFrom(text, end))
        return false;
    value = v;
    return true;
}

bool ParseUInt32(std::string_view text, uint32_t& value, int base)
{
    size_t end = 0;
    bool overflow = false;
    uint32_t v = StrToUL32(text, &end, base, &overflow);
    if (end == 0 || overflow || !OnlyBlanksFrom(text, end))
        return false;
    value = v;
    return true;
}
