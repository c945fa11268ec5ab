// The program's 256-byte character class table and the helpers that read it.
#include "common/CharClass.h"

#include <array>
#include <cctype>
#include <cstring>

namespace {

// Classifies bytes through a table of 256 bit masks computed at compile time, so lookups already
// work during static initialisation. MatchKeyword and ParseIdentifier test text through
// IsWordChar; byte 0 has no class bits, so the terminator always ends a word. CharToUpper works by
// ranges and does not read the table.
constexpr std::array<uint8_t, 256> MakeClassTable()
{
    std::array<uint8_t, 256> t{};
    for (int c = '0'; c <= '9'; ++c)
        t[c] = CC_Ident | CC_IdentExt;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = CC_Ident | CC_IdentExt;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = CC_Ident | CC_IdentExt;
    t['_'] = CC_Ident | CC_IdentExt;
    t['%'] = CC_IdentExt;
    t['?'] = CC_IdentExt;
    t['$'] = CC_Dollar;
    // The ranges from here on overlap, so bits are added, not assigned: 0xE5 gets 16 and then 8,
    // ending as 24.
    for (int c = 0x80; c <= 0xAF; ++c)
        t[c] |= CC_Cyr866;
    for (int c = 0xE0; c <= 0xEF; ++c)
        t[c] |= CC_Cyr866;
    for (int c = 0xC0; c <= 0xFF; ++c)
        t[c] |= CC_Cyr1251;
    return t;
}

} // namespace

constinit const std::array<uint8_t, 256> CharClassTable = MakeClassTable();

bool IsWordChar(uint8_t c, uint8_t mask)
{
    return (CharClassTable[c] & (mask | CC_Cyr1251)) != 0;
}

uint8_t CharToUpper(uint8_t c)
{
    if (c >= 0xE0)
        return static_cast<uint8_t>(c - 0x20);
    // The "C" locale: only ASCII letters have an upper case.
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

int MatchKeyword(const char* keyword, const char* text)
{
    size_t n = std::strlen(keyword);
    int r = std::strncmp(keyword, text, n);
    if (r != 0)
        return r;
    // Equal first n characters mean text[n] exists, at worst as the terminator. With keyword "if",
    // "iffy" gives 1 and "if(" gives 0.
    return IsWordChar(static_cast<uint8_t>(text[n]), CC_Ident | CC_IdentExt) ? 1 : 0;
}

const char* ParseIdentifier(std::string& dst, const char* src)
{
    // Cleared first, so dst is empty on each null return; src must not point into dst.
    dst.clear();
    auto first = static_cast<uint8_t>(*src);
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_' ||
                  (CharClassTable[first] & CC_Cyr1251);
    if (!letter)
        return nullptr;
    const char* p = src;
    while (IsWordChar(static_cast<uint8_t>(*p), CC_Ident | CC_IdentExt)) {
        // At most 127 characters: the system's identifier buffers hold 128 bytes.
        if (p - src >= 127)
            return nullptr;
        ++p;
    }
    dst.assign(src, p);
    return p;
}
