// Code page 1251 <-> Unicode, by our own table.
#pragma once

#include <string>
#include <string_view>

char16_t Cp1251ToUnicode(unsigned char c);
// Characters with no place in code page 1251 become '?'.
unsigned char UnicodeToCp1251(char16_t c);

std::u16string Cp1251ToUtf16(std::string_view text);
std::string Utf16ToCp1251(std::u16string_view text);
