// Value and type text of symbols: the format flags, the bounded text builder, the text of one
// base value, of arrays, structures and pointers, the type description and the address text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Format index: 0 binary, 1 hexadecimal, 2 decimal, 3 character; 4 and above show as 1.
enum ValueFormat : uint16_t {
    FormatBinary = 0,
    FormatHex = 1,
    FormatDecimal = 2,
    FormatChar = 3,
};

// Format flags.
inline constexpr uint16_t kFmtName = 0x0001;
inline constexpr uint16_t kFmtValue = 0x0002;
inline constexpr uint16_t kFmtAddress = 0x0004;
inline constexpr uint16_t kFmtType = 0x0008;
inline constexpr uint16_t kFmtCharArraysAsStrings = 0x0010;
inline constexpr uint16_t kFmtNoQuotes = 0x0020;
inline constexpr uint16_t kFmtAsmHex = 0x0040;
inline constexpr uint16_t kFmtSigned = 0x0080;
inline constexpr uint16_t kFmtZeroPad = 0x0100;
inline constexpr uint16_t kFmtShortTypes = 0x0200;
inline constexpr uint16_t kFmtStopAtZero = 0x0400;
inline constexpr uint16_t kFmtSignExtendBits = 0x0800;
inline constexpr uint16_t kFmtFromArrayBuffer = 0x1000;
inline constexpr uint16_t kFmtNoTypes = 0x2000;
inline constexpr uint16_t kFmtBitPosition = 0x4000;

inline constexpr const char* kInaccessibleText = "*** Inaccessible ***";

// Text built into a caller's buffer of a fixed capacity (bytes including the terminating zero).
// A text that does not fit ends with "..." at the very end of the buffer; the builder is full
// from then on and ignores every later append. It never writes before or past its buffer.
class BoundedText {
public:
    BoundedText(char* out, uint32_t capacity);
    // False once the text is full (this append cut, or an earlier one).
    bool Append(std::string_view text);
    bool Full() const { return pos_ == nullptr; }
    // Characters written so far (the position of the terminator); the capacity when full.
    size_t Length() const;
    // Drops what was written after the first n characters (only while not full).
    void CutTo(size_t n);
    uint32_t Remaining() const { return counter_; }
    const char* Text() const { return begin_; }

private:
    char* begin_;
    char* pos_;
    uint32_t counter_;
};

// Format-flag bits of the value-display options: CharArraysAsStrings, ZeroPadNumbers,
// AsmHexFrame, ShortTypesDisplay and NoTypesDisplay.
uint16_t GetSymbolFormatFlags();
extern uint8_t ZeroPadNumbers;
extern uint8_t AsmHexFrame;
extern uint8_t CharArraysAsStrings;
extern uint8_t KeepDupSourceLines;
extern uint8_t ShortTypesDisplay;
extern uint8_t NoTypesDisplay;

// The text of one value of a base type (the first 1, 2, 4 or 8 bytes at value, little-endian).
std::string FormatBasicValue(uint16_t baseType, uint16_t format, uint16_t flags, const void* value);
// The description of a type index (base type or record), without a kind prefix.
void DescribeTypeIndex(BoundedText& text, uint16_t type, uint16_t flags);

// A name or an expression as text into out (capacity characters with the zero); "??" when
// the text is neither a symbol nor an expression that evaluates.
void FormatSymbolValue(uint32_t capacity, uint16_t format, uint16_t flags, const char* text, char* out);
// The text of a value of a type at an address of a space.
void FormatValueAtAddress(uint16_t space, uint32_t address, uint16_t type, uint16_t format, uint16_t flags,
                          uint32_t capacity, char* out);

struct AddressKey {
    uint32_t address = 0;
    uint16_t space = 0;
    uint16_t size = 0;
    uint32_t codeAddress = 0;
    uint16_t type = 0;
};
// The symbolic name of an address (a register or a variable, with a member, index or offset).
bool NameForAddress(uint32_t capacity, char* out, const AddressKey& key);
