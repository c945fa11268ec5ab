// Code page 1251 table: bytes 0x80-0xFF to Unicode; below 0x80 is ASCII.
#include "common/CodePage.h"

#include <array>

namespace {

// Converts text between single bytes and UTF-16 through one 128-entry table, indexed directly one
// way and searched the other. Utf16ToName writes what the table lacks as a marker plus UTF-8, and
// Cp1251ToUtf16 turns that back through NameEscapeLength and Utf8SequenceAt. Utf16ToCp1251 is the
// lossy way and writes no escapes.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

} // namespace

char16_t Cp1251ToUnicode(unsigned char c)
{
    return c < 0x80 ? char16_t(c) : kHigh[c - 0x80];
}

unsigned char UnicodeToCp1251(char16_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // The main alphabet is contiguous in both codes and skips the search: 0x0430 gives 0xC0 + 0x20
    // = 0xE0.
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    // The rest is scattered, so the index found is the byte's offset from 0x80: 0x2116 sits at 57
    // and gives 0xB9.
    for (size_t k = 0; k < kHigh.size(); ++k)
        if (kHigh[k] == c)
            return static_cast<unsigned char>(0x80 + k);
    return '?';
}

size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t& cp)
{
    if (at >= text.size())
        return 0;
    auto b = static_cast<unsigned char>(text[at]);
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || at + len > text.size())
        return 0;
    // The lead byte's payload bits come first, then six from each continuation byte: E2 82 AC goes
    // 0x2, 0x82, 0x20AC. A later failure leaves a partial value in cp, so use cp only when the
    // result is not 0.
    cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
        auto cont = static_cast<unsigned char>(text[at + k]);
        if ((cont & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

size_t NameEscapeLength(std::string_view text, size_t at)
{
    if (at >= text.size() || static_cast<unsigned char>(text[at]) != kNameEscape)
        return 0;
    char32_t cp = 0;
    size_t len = Utf8SequenceAt(text, at + 1, cp);
    // A marker before plain ASCII is no escape, since ASCII is never written escaped; the marker
    // byte then converts alone through the table.
    return len >= 2 ? len + 1 : 0;
}

std::u16string Cp1251ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (size_t len = NameEscapeLength(text, i)) {
            char32_t cp = 0;
            Utf8SequenceAt(text, i + 1, cp);
            // Past 0xFFFF UTF-16 needs a surrogate pair: 0x1F600 leaves 0xF600, which splits into
            // 0xD83D and 0xDE00.
            if (cp > 0xFFFF) {
                out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                out += static_cast<char16_t>(cp);
            }
            i += len;
            continue;
        }
        out += Cp1251ToUnicode(static_cast<unsigned char>(text[i++]));
    }
    return out;
}

// Each UTF-16 unit becomes one byte, so a surrogate pair comes out as two question marks.
std::string Utf16ToCp1251(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out += static_cast<char>(UnicodeToCp1251(c));
    return out;
}

std::string Utf16ToName(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = '?'; // half a pair is no character
        unsigned char b = cp <= 0xFFFF ? UnicodeToCp1251(static_cast<char16_t>(cp)) : '?';
        // A '?' from the table means failure unless the character itself is '?'. U+0098 maps to
        // the marker byte and is escaped as well, or it could be read as the start of an escape.
        if ((b != '?' || cp == '?') && b != kNameEscape) {
            out += static_cast<char>(b);
            continue;
        }
        out += static_cast<char>(kNameEscape);
        // ASCII has already been written as itself, so two bytes are the shortest form here:
        // U+00E9 becomes 98 C3 A9.
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}
