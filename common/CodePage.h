// Code page 1251 <-> Unicode, by our own table.
#pragma once

#include <string>
#include <string_view>

char16_t Cp1251ToUnicode(unsigned char c);
// Characters with no place in code page 1251 become '?'.
unsigned char UnicodeToCp1251(char16_t c);

std::u16string Cp1251ToUtf16(std::string_view text);
std::string Utf16ToCp1251(std::u16string_view text);

// File names keep every character the file system holds: one that code page 1251 lacks is held
// as kNameEscape (a byte the code page leaves unassigned) followed by the character's own UTF-8
// bytes. Display decodes it back; comparisons take it as one character.
inline constexpr unsigned char kNameEscape = 0x98;

// The length of the valid UTF-8 sequence at text[at] (1 to 4) with its code point, or 0.
size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t& cp);
// The length of the escaped character at text[at], marker included, or 0 when none starts there.
size_t NameEscapeLength(std::string_view text, size_t at);
// As Utf16ToCp1251, but a character the code page lacks is escaped, not replaced by '?'.
std::string Utf16ToName(std::u16string_view text);
