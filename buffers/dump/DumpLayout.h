// The dump window's columns and texts: unit widths by format, the address field, the unit and
// address texts, the ASCII field, and caret columns to addresses. No Qt.
#pragma once

#include <cstdint>
#include <string>

enum DumpFormat : uint32_t { DumpBinary = 0, DumpHex = 1, DumpDecimal = 2, DumpOctal = 3, DumpAscii = 4 };

// The table column of a unit kind (BuffUnit 0 bit, 1 byte, 2 word, 4 double word): 0 to 3.
uint32_t DumpUnitColumn(uint32_t unitKind);
// Digits of one unit (W) and the gap after it (G).
uint16_t DumpUnitDigits(uint32_t format, uint32_t column);
uint16_t DumpUnitGap(uint32_t format, uint32_t column);
// Bytes of one unit in a read buffer by column: 1, 1, 2, 4.
uint16_t DumpColumnBytes(uint32_t column);

// What the layout depends on.
struct DumpSettings {
    uint32_t displayFormat = DumpHex;
    uint32_t addrFormat = DumpHex;
    uint32_t unitKind = 1;
    uint16_t unitSize = 1; // the chip's unit size of the space: 1, 2 or 4
    bool signedValues = false;
    bool reverseBytes = false;
    uint32_t lastAddress = 0;
};

struct DumpGeometry {
    uint16_t addressWidth = 0; // a
    uint16_t unitWidth = 0;
    uint16_t gap = 1;          // G
    uint16_t cellWidth = 0;    // c
    uint16_t unitBytes = 1;
    uint16_t unitsPerLine = 0; // n
    uint32_t lineBytes = 0;
    bool ascii = false;
    uint32_t asciiStart = 0;   // x0
    // The window is narrower than one address and one cell: it must grow to this many columns.
    uint32_t neededColumns = 0;
    bool fits = false;

    // Columns from 0: the last data column d, and whether x is the gap after a unit.
    int32_t LastDataColumn() const { return addressWidth + unitsPerLine * cellWidth - 1 - gap; }
    bool IsGapColumn(int32_t x) const
    {
        return gap && x >= addressWidth && (x - addressWidth) % cellWidth >= unitWidth;
    }
    // Address steps per unit shown (unit bytes over the chip's unit size; 1 for bits).
    uint32_t UnitStep(uint16_t unitSize) const { return unitSize ? unitBytes / unitSize : 1; }
};

// The layout for a window of that many columns.
DumpGeometry LayOutDump(const DumpSettings& s, uint32_t columns);
// The width a new window takes: eight units per line.
uint32_t DumpInitialColumns(const DumpGeometry& g);

// Whether the address field uses the double-word column (addresses from 0x10000 up).
inline bool DumpWideAddresses(uint32_t lastAddress) { return lastAddress >= 0x10000; }
// The address digits, then the letter of its format ("bhdo").
std::string DumpAddressText(uint32_t address, uint32_t addrFormat, uint32_t lastAddress);
// The digits of a value in one of the number formats, at the width of the column.
std::string DumpDigits(uint32_t value, uint32_t format, uint32_t column);

// A unit's text from its bytes as a read buffer holds them. The edit form adds the format's
// prefix and suffix markers; prefixAt then tells where the digits begin.
std::string DumpUnitText(const uint8_t* bytes, const DumpSettings& s, bool editForm, size_t* digitsAt = nullptr);
// A byte of the ASCII field or the ASCII format: 0 as a blank, the rest through the code page.
char DumpChar(uint8_t byte);

// One row: its address, the units that lie within the space, and the ASCII field. bytes holds
// the row's units from rowAddress on; available is how many units of them exist.
std::string DumpRowText(const DumpGeometry& g, const DumpSettings& s, uint32_t rowAddress, const uint8_t* bytes,
                        uint32_t available);

// The address under caret column x of a row.
uint32_t DumpCaretAddress(const DumpGeometry& g, const DumpSettings& s, uint32_t rowAddress, int32_t x);
// Tab: the same unit's character in the other field.
int32_t DumpSwapColumn(const DumpGeometry& g, int32_t x);

// Edit markers by format, and whether a character is a digit of a format.
const char* DumpEditPrefix(uint32_t format);
const char* DumpEditSuffix(uint32_t format);
bool DumpIsDigit(uint32_t format, char ch);
