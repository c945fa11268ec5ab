// Small text helpers: copying, escapes and literals, number and column formatting.
#include "common/TextHelpers.h"

#include "common/CodePage.h"
#include "common/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Bytes from 0x80 up do not count, so CompactSpaces keeps a blank that follows a code page letter.
bool IsAsciiPunct(unsigned char c)
{
    return c > 0x20 && c < 0x7F && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

std::string WithCommas(uint64_t value)
{
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234567 that
        // is before the 2 (six left) and the 5 (three left), giving 1,234,567.
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// Both callers ask for a width of 13, which holds any float in %g form, so with the added space
// the column is 14 characters wide.
std::string FormatFloat(const char* format, float value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, static_cast<double>(value));
    return std::string(buf) + ' ';
}

} // namespace

const char* StrEnd(const char* s)
{
    return s + std::strlen(s);
}

char* StrEnd(char* s)
{
    return s + std::strlen(s);
}

std::string ConcatStr(std::string_view head, std::string_view tail)
{
    std::string out(head);
    out += tail;
    return out;
}

std::string ReplaceSubstrings(std::string_view src, std::string_view pattern, std::string_view replacement)
{
    // An empty pattern would match everywhere without moving on: nothing to replace.
    if (pattern.empty())
        return std::string(src);
    std::string out;
    size_t pos = 0;
    // The search resumes behind each hit in src, so a replacement is never searched again and hits
    // do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
    for (size_t hit; (hit = src.find(pattern, pos)) != std::string_view::npos; pos = hit + pattern.size()) {
        out += src.substr(pos, hit - pos);
        out += replacement;
    }
    out += src.substr(pos);
    return out;
}

std::string ExpandTabs(const char* src, uint16_t max, uint16_t tab)
{
    // A zero width would divide by zero below; a width of 1 turns a tab into one space.
    if (tab == 0)
        tab = 1;
    std::string out;
    // max is tested before each source character, so a tab begun below it is still filled to its
    // stop: "abcd\t" with max 5 and tab 4 gives 8 columns.
    for (const char* p = src; *p && *p != '\r' && *p != '\n' && out.size() < max; ++p) {
        if (*p == '\t') {
            do
                out += ' ';
            while (out.size() % tab);
        } else {
            out += *p;
        }
    }
    return out;
}

uint16_t LineDisplayWidth(const char* s, uint16_t tab)
{
    if (tab == 0)
        tab = 1;
    uint32_t cols = 0;
    // A tab goes to the next stop, and from a stop to the following one, as in ExpandTabs: with
    // tab 4, column 5 goes to 8 and column 8 to 12.
    for (const char* p = s; *p && *p != '\r' && *p != '\n'; ++p)
        cols = *p == '\t' ? (cols / tab + 1) * tab : cols + 1;
    return static_cast<uint16_t>(cols);
}

// Expects cursor on the character after the backslash and moves it past what was read. The case
// for 0 takes that one digit only, so "012" gives a zero and leaves "12" as plain text.
uint16_t ParseEscape(const char*& cursor)
{
    switch (*cursor) {
    case 'n': ++cursor; return 0x0A;
    case 't': ++cursor; return 0x09;
    case 'v': ++cursor; return 0x0B;
    case 'b': ++cursor; return 0x08;
    case 'r': ++cursor; return 0x0D;
    case 'f': ++cursor; return 0x0C;
    case '\\': ++cursor; return 0x5C;
    case '\'': ++cursor; return 0x27;
    case '"': ++cursor; return 0x22;
    case '0': ++cursor; return 0x00;
    case 'x': {
        // Two hex characters as strtol reads "0x" and them: digits up to the first non-digit.
        // A text that ends early stops the cursor on its terminator rather than past it.
        ++cursor;
        uint16_t value = 0;
        bool digits = true;
        for (int i = 0; i < 2 && *cursor; ++i, ++cursor) {
            int d = HexDigitValue(*cursor);
            // The character is consumed even when it is no digit: "4G" gives 4 with both
            // characters passed.
            if (d < 0)
                digits = false;
            if (digits)
                value = static_cast<uint16_t>(value * 16 + d);
        }
        return value;
    }
    default:
        break;
    }
    if (*cursor >= '1' && *cursor <= '9') {
        // Up to nine digits are consumed; the octal value stops at the first 8 or 9.
        uint32_t value = 0;
        bool octal = true;
        // "101" gives 65. "128" gives 10, from the octal 12, and the 8 is consumed without
        // counting.
        for (int i = 0; i < 9 && *cursor >= '0' && *cursor <= '9'; ++i, ++cursor) {
            if (*cursor > '7')
                octal = false;
            if (octal)
                value = value * 8 + static_cast<uint32_t>(*cursor - '0');
        }
        return static_cast<uint16_t>(value);
    }
    // An unknown escape leaves the cursor where it was. The low byte is 0, so ParseStringLiteral
    // stores a zero byte and then reads the character as plain text.
    return 0xFF00;
}

uint16_t ParseStringLiteral(std::string& dst, const char*& cursor)
{
    dst.clear();
    if (*cursor == '\'' || *cursor == '"')
        ++cursor;
    while (*cursor && *cursor != '"') {
        if (*cursor == '\\') {
            ++cursor;
            dst += static_cast<char>(ParseEscape(cursor) & 0xFF);
        } else {
            dst += *cursor++;
        }
    }
    if (*cursor)
        ++cursor; // past the closing double quote; the end of the text keeps the cursor on it
    // Only a double quote ends the loop above, so a text in single quotes arrives with its closing
    // quote still on it. For 'ab' at the end of the text, dst becomes ab and the cursor goes back
    // onto that quote.
    if (!dst.empty() && (dst.back() == '\'' || dst.back() == '"')) {
        dst.pop_back();
        --cursor;
    }
    return static_cast<uint16_t>(dst.size());
}

uint16_t UnquoteString(std::string& dst, const char* src)
{
    const char* cursor = src;
    return ParseStringLiteral(dst, cursor);
}

std::string UIntToDecimal(uint32_t value)
{
    return std::to_string(value);
}

std::string FormatWithCommas(uint32_t value)
{
    return WithCommas(value);
}

// Kinds 0, 1 and 2 read one, two and four bytes, so src must hold that many. They are joined low
// byte first on any host, without needing alignment: bytes 01 80 of kind 1 print as
// 1000000000000001.
std::string FormatBits(const void* src, uint16_t kind)
{
    auto bytes = static_cast<const unsigned char*>(src);
    int bits;
    uint32_t value;
    switch (kind) {
    case 0: bits = 8; value = bytes[0]; break;
    case 1: bits = 16; value = bytes[0] | uint32_t(bytes[1]) << 8; break;
    case 2: bits = 32; value = bytes[0] | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24; break;
    default: bits = 1; value = bytes[0] & 1; break;
    }
    std::string out;
    for (int i = bits - 1; i >= 0; --i)
        out += (value >> i) & 1 ? '1' : '0';
    return out;
}

std::string FormatRadixNumber(const char* digits, uint8_t size, uint8_t radix)
{
    // ORDER RADIX: binary, hexadecimal, decimal, character; by size code.
    static const uint8_t kWidth[4][4] = {{8, 1, 16, 32}, {2, 1, 4, 8}, {3, 1, 5, 14}, {1, 1, 2, 4}};
    size_t len = std::strlen(digits);
    // The leading characters are kept and the rest cut; a radix or size code outside the table
    // keeps them all.
    size_t w = radix < 4 && size < 4 ? kWidth[radix][size] : len;
    std::string taken(digits, w < len ? w : len);
    switch (radix) {
    case 0: return taken + "B";
    // A hexadecimal number that begins with a letter gets a 0 in front: "FF" with size 0 becomes
    // 0FFH.
    case 1: return (!taken.empty() && (taken[0] < '0' || taken[0] > '9') ? "0" : "") + taken + "H";
    case 3: return "'" + taken + "'";
    default: return taken;
    }
}

std::string FormatFloatRight(float value)
{
    return FormatFloat("%13g", value);
}

std::string FormatFloatLeft(float value)
{
    return FormatFloat("%-13g", value);
}

std::string FormatMicroseconds(float us)
{
    double v = us;
    std::string sign;
    if (v < 0) {
        sign = "-";
        v = -v;
    }
    double next = std::ceil(v);
    // A fraction this close to 1 would print as "1.00" and lose its 1 below, so the value is
    // raised first: 2.997 gives 3.00 us, where it would otherwise give 2.00 us.
    if (next != v && next - v < 0.005)
        v = next;
    double whole = std::floor(v);
    // The bound keeps the conversion within the range of uint64_t, beyond which it is undefined.
    std::string out = sign + WithCommas(whole < 1.8e19 ? static_cast<uint64_t>(whole) : 0);
    if (v != 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.02f", v - whole);
        out += buf + 1; // without its leading zero
    }
    return out + " us";
}

std::string CompactSpaces(const char* src, char end)
{
    std::string out;
    const char* p = src;
    while (*p) {
        char c = *p == '\t' ? ' ' : *p;
        if (c == '"' || c == '\'') {
            // Quoted text stands as it is; either quote character ends it.
            out += *p++;
            while (*p && *p != '"' && *p != '\'') {
                // A backslash is copied together with the character after it, so an escaped quote
                // does not end the quoted text.
                if (*p == '\\' && p[1])
                    out += *p++;
                out += *p++;
            }
            if (*p)
                out += *p++;
            continue;
        }
        ++p;
        if (c == ' ') {
            // A run of blanks becomes one space, and none at the start or after punctuation.
            // Blanks before punctuation still leave one: "a , b" gives "a ,b".
            if (!out.empty() && out.back() != ' ' && !IsAsciiPunct(static_cast<unsigned char>(out.back())))
                out += ' ';
            continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    // Added after trimming, so no space stands before it; 0 adds nothing.
    if (end)
        out += end;
    return out;
}

std::string RemoveBlanks(const char* src)
{
    std::string out;
    for (const char* p = src; *p; ++p)
        if (*p != ' ' && *p != '\t')
            out += *p;
    return out;
}

uint16_t IndexOfChar(const char* s, uint8_t c)
{
    const char* hit = std::strchr(s, static_cast<char>(c));
    // 1 also stands for "not found", so callers cannot tell that from a hit at index 1. strchr
    // finds the terminator for a zero c, hence the test of c.
    return hit && c ? static_cast<uint16_t>(hit - s) : 1;
}

std::string CopyToChar(const char* src, uint16_t max, uint8_t c)
{
    if (max == 0)
        return std::string();
    // The character itself is included: "AX,BX" up to the comma gives "AX,". When it does not
    // occur, the index of 1 makes this the first two characters. max counts a terminator, so at
    // most max - 1 characters are taken.
    size_t n = static_cast<size_t>(IndexOfChar(src, c)) + 1;
    if (n > size_t(max) - 1)
        n = size_t(max) - 1;
    size_t len = std::strlen(src);
    return std::string(src, n < len ? n : len);
}

std::string AlignSecondWord(const char* src)
{
    const char* space = std::strchr(src, ' ');
    if (!space)
        return src;
    std::string out(src, space + 1);
    // The first word and its space are padded to 15 columns, so second words line up; a longer
    // first word keeps its single space.
    if (out.size() < 15)
        out.append(15 - out.size(), ' ');
    return out + (space + 1);
}

int CompareWildcardNames(const void* a, const void* b)
{
    auto na = static_cast<const unsigned char*>(a);
    auto nb = static_cast<const unsigned char*>(b);
    // The wildcards rank above all other ASCII characters, so in a sorted table "AB" comes before
    // "A_" and that before "A?".
    auto rank = [](unsigned char c) -> int { return c == '?' ? 255 : c == '_' ? 254 : c; };
    // The first byte of each name is its length and the characters start at index 1. When one name
    // begins the other, the shorter sorts first.
    size_t la = na[0], lb = nb[0];
    for (size_t i = 1; i <= la && i <= lb; ++i) {
        if (na[i] == 0 || nb[i] == 0 || rank(na[i]) != rank(nb[i]))
            return rank(na[i]) - rank(nb[i]);
    }
    return la < lb ? -1 : la > lb ? 1 : 0;
}

std::string InsertAccelerator(const char* src)
{
    std::string out;
    bool done = false;
    for (const char* p = src; *p; ++p) {
        // Only the first ASCII capital is marked: "eXit" becomes "e&Xit", and a text without
        // capitals comes back unchanged.
        if (!done && *p >= 'A' && *p <= 'Z') {
            out += '&';
            done = true;
        }
        out += *p;
    }
    return out;
}

int16_t FindString(const char* const* table, const char* s, uint16_t count)
{
    // Null slots are passed over but still counted, so the result is the index in table itself.
    for (uint16_t i = 0; i < count; ++i)
        if (table[i] && std::strcmp(table[i], s) == 0)
            return static_cast<int16_t>(i);
    return -1;
}

std::string WideToNarrow(const char16_t* src)
{
    std::string out;
    for (const char16_t* p = src; *p; ++p) {
        if (*p <= 0xFF) {
            out += static_cast<char>(*p);
            continue;
        }
        // A code with no place in code page 1251 keeps its low byte.
        unsigned char b = UnicodeToCp1251(*p);
        // U+0416 has a place and becomes 0xC6; U+4E2D has none and becomes its low byte, 0x2D.
        out += static_cast<char>(b != '?' ? b : *p & 0xFF);
    }
    return out;
}

std::u16string NarrowToWide(const char* src)
{
    std::u16string out;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (const char* p = src; *p; ++p)
        out += Cp1251ToUnicode(static_cast<unsigned char>(*p));
    return out;
}
