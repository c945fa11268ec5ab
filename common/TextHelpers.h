// Small text helpers: copying, escapes and literals, number and column formatting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Pointer to the terminating zero of s.
const char* StrEnd(const char* s);
char* StrEnd(char* s);

// head followed by tail.
std::string ConcatStr(std::string_view head, std::string_view tail);

// src with every occurrence of pattern (left to right, not overlapping) replaced.
std::string ReplaceSubstrings(std::string_view src, std::string_view pattern, std::string_view replacement);

// src up to CR, LF or its end, tabs expanded to the next multiple of tab; stops once max characters
// are written (a tab may run up to max + tab - 1).
std::string ExpandTabs(const char* src, uint16_t max, uint16_t tab);

// Display columns of s up to CR, LF or its end, tabs advancing to the next multiple of tab.
uint16_t LineDisplayWidth(const char* s, uint16_t tab);

// One escape sequence whose backslash has been passed; the cursor moves past it.
// Unknown escapes give 0xFF00 and leave the cursor.
uint16_t ParseEscape(const char*& cursor);

// A string literal at the cursor, escapes decoded, into dst; the cursor ends after the character
// that stopped it. Result: the number of characters stored.
uint16_t ParseStringLiteral(std::string& dst, const char*& cursor);
uint16_t UnquoteString(std::string& dst, const char* src);

// Decimal digits of value.
std::string UIntToDecimal(uint32_t value);
// Decimal digits with "," before every group of three from the right: 1,234,567.
std::string FormatWithCommas(uint32_t value);
// "0"/"1" digits, most significant first: kind 0 a byte, 1 a 16-bit word, 2 a 32-bit word;
// any other kind bit 0 of the byte.
std::string FormatBits(const void* src, uint16_t kind);

// Assembler-style number from digits: radix 0 binary "…B", 1 hexadecimal "0…H" ("0" first when
// the first digit is a letter), 2 decimal, 3 character '…'; size picks how many digits are taken.
std::string FormatRadixNumber(const char* digits, uint8_t size, uint8_t radix);

// value with "%13g" or "%-13g", then one space for the caller to continue after.
std::string FormatFloatRight(float value);
std::string FormatFloatLeft(float value);

// Microseconds: 1,234.50 us; 3.00 us for 2.999; 0 us.
std::string FormatMicroseconds(float us);

// Tabs to spaces, runs of blanks to one, no blank first or after a blank or punctuation, quoted
// text kept as it stands, trailing blanks removed; end (when not 0) is appended.
std::string CompactSpaces(const char* src, char end);

// src without its spaces and tabs.
std::string RemoveBlanks(const char* src);

// Offset of the first c in s; 1 when s holds no c.
uint16_t IndexOfChar(const char* s, uint8_t c);
// The first min(max - 1, IndexOfChar(src, c) + 1) characters of src, never past its end.
std::string CopyToChar(const char* src, uint16_t max, uint8_t c);

// src with its second word moved to column 15 (the first word and its blank kept as they are).
std::string AlignSecondWord(const char* src);

// Sort comparison of two length-prefixed names ('?' after '_' after everything else).
int CompareWildcardNames(const void* a, const void* b);

// src with "&" before its first upper-case letter.
std::string InsertAccelerator(const char* src);

// Index of the first of count table entries equal to s, -1 when none.
int16_t FindString(const char* const* table, const char* s, uint16_t count);

// 16-bit text to code page 1251 and back.
std::string WideToNarrow(const char16_t* src);
std::u16string NarrowToWide(const char* src);
