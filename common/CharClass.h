// The program's character classes: identifier characters, Cyrillic letters, upper case.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Class bits of a byte.
enum CharClassBits : uint8_t {
    CC_Ident = 1,    // 0-9, A-Z, a-z, _
    CC_IdentExt = 2, // the same plus % and ?
    CC_Dollar = 4,   // $
    CC_Cyr1251 = 8,  // Cyrillic letter in code page 1251 (0xC0-0xFF)
    CC_Cyr866 = 16   // Cyrillic letter in code page 866 (0x80-0xAF, 0xE0-0xEF)
};

extern const std::array<uint8_t, 256> CharClassTable;

// (class[c] AND (mask OR 8)) != 0: code-page-1251 Cyrillic letters always count.
bool IsWordChar(uint8_t c, uint8_t mask);

// Code-page-1251 Cyrillic lower case to upper case; other codes by the "C" locale.
uint8_t CharToUpper(uint8_t c);

// 0 when text begins with keyword and no identifier character follows; otherwise the strncmp
// result, or 1 when only the next character disqualifies.
int MatchKeyword(const char* keyword, const char* text);

// An identifier at src (a letter or _, then identifier characters) into dst; the position after
// it, or null when there is none or it reaches 128 characters.
const char* ParseIdentifier(std::string& dst, const char* src);
