// The dump window's layout tables and texts.
#include "buffers/dump/DumpLayout.h"

#include "common/LangText.h"
#include "common/MemHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

// By format, then column bit, byte, word, double word.
constexpr uint16_t kDigits[5][4] = {{1, 8, 16, 32}, {1, 2, 4, 8}, {1, 3, 5, 10}, {1, 3, 6, 11}, {1, 1, 2, 4}};
// Put round a value in edit form, by data format: the byte 0x5A reads 05AH in hexadecimal and 'Z'
// in ASCII.
constexpr const char* kPrefix[5] = {"", "0", "", "", "'"};
constexpr const char* kSuffix[5] = {"B", "H", "", "O", "'"};
// Indexed by address format; the letter follows the digits of each address.
constexpr char kAddressLetters[] = "bhdo";

} // namespace

// Maps a unit kind to the column index of the tables here; every kind above 2 shares the
// double-word column.
uint32_t DumpUnitColumn(uint32_t unitKind)
{
    switch (unitKind) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    default: return 3;
    }
}

// Indexes beyond the table are limited to its last row or column. The widths fit the largest
// value: a decimal byte needs 3 digits for 255, a word 5 for 65535.
uint16_t DumpUnitDigits(uint32_t format, uint32_t column)
{
    return kDigits[std::min<uint32_t>(format, 4)][std::min<uint32_t>(column, 3)];
}

// ASCII bytes stand side by side; every other combination has one blank after each unit.
uint16_t DumpUnitGap(uint32_t format, uint32_t column)
{
    return format == DumpAscii && column == 1 ? 0 : 1;
}

// A bit unit still takes a whole byte of the row's data.
uint16_t DumpColumnBytes(uint32_t column)
{
    constexpr uint16_t bytes[4] = {1, 1, 2, 4};
    return bytes[std::min<uint32_t>(column, 3)];
}

// Divides the columns among address, data cells and, for byte units, a character pane. Unsigned
// hexadecimal bytes with short addresses in 80 columns: address width 4 + 3 = 7 (letter, colon and
// blank added), cell 2 + 1 = 3, free 80 - 7 + 1 - 1 = 73, and 73 / (3 + 1) = 18 units. The pane
// then starts at 7 + 18 * 3 = 61 and ends before column 79.
DumpGeometry LayOutDump(const DumpSettings& s, uint32_t columns)
{
    DumpGeometry g;
    const uint32_t column = DumpUnitColumn(s.unitKind);
    g.ascii = s.unitKind == 1;
    g.addressWidth = static_cast<uint16_t>(
        DumpUnitDigits(std::min<uint32_t>(s.addrFormat, 3), DumpWideAddresses(s.lastAddress) ? 3 : 2) + 3);
    g.unitWidth = static_cast<uint16_t>(DumpUnitDigits(s.displayFormat, column) +
                                        (s.signedValues && s.displayFormat != DumpAscii ? 1 : 0));
    g.gap = DumpUnitGap(s.displayFormat, column);
    g.cellWidth = static_cast<uint16_t>(g.unitWidth + g.gap);
    g.unitBytes = DumpColumnBytes(column);
    // Too narrow for the address and one cell: the caller gets the width needed, 10 in the example
    // above, and no line layout.
    if (columns < static_cast<uint32_t>(g.addressWidth + g.cellWidth)) {
        g.neededColumns = g.addressWidth + g.cellWidth;
        return g;
    }
    g.fits = true;
    // The last unit needs no blank after it, which gives one column back; the character pane takes
    // one as its separator.
    int32_t free = static_cast<int32_t>(columns) - g.addressWidth + (g.gap == 1 ? 1 : 0) - (g.ascii ? 1 : 0);
    g.unitsPerLine = static_cast<uint16_t>(std::max(free, 0) / (g.cellWidth + (g.ascii ? 1 : 0)));
    // A line holds at least one unit: the width check above guarantees the room.
    g.unitsPerLine = std::max<uint16_t>(g.unitsPerLine, 1);
    g.lineBytes = static_cast<uint32_t>(g.unitsPerLine) * g.unitBytes;
    g.asciiStart = g.addressWidth + static_cast<uint32_t>(g.unitsPerLine) * g.cellWidth + (g.gap == 0 ? 1 : 0);
    return g;
}

// Room for eight units per line: with hexadecimal bytes and short addresses 8 * 3 + 7 + 8 = 39,
// from which LayOutDump gets 32 / 4 = 8 units again.
uint32_t DumpInitialColumns(const DumpGeometry& g)
{
    return 8u * g.cellWidth + g.addressWidth + (g.ascii ? 8 : 0);
}

std::string DumpDigits(uint32_t value, uint32_t format, uint32_t column)
{
    if (column == 0)
        return value ? "1" : "0";
    // Digits by hand, most significant first, zero-padded to the column's width: a paint formats
    // every unit on the screen.
    const uint32_t width = DumpUnitDigits(format, column);
    const uint32_t bits = column == 1 ? 8 : column == 2 ? 16 : 32;
    // Drops bits above the unit's width. A 32-bit unit skips this, because shifting a 32-bit value
    // by 32 is undefined.
    if (bits < 32)
        value &= (1u << bits) - 1;
    std::string text(width, '0');
    switch (format) {
    case DumpBinary:
        for (uint32_t i = 0; i < width; ++i)
            text[width - 1 - i] = static_cast<char>('0' + ((value >> i) & 1));
        return text;
    case DumpHex:
        for (uint32_t i = 0; i < width; ++i, value >>= 4)
            text[width - 1 - i] = "0123456789ABCDEF"[value & 0xF];
        return text;
    case DumpDecimal:
        // Stops once the value is used up and leaves the zeros already in the text: 42 in a byte
        // column gives 042.
        for (uint32_t i = 0; i < width && value; ++i, value /= 10)
            text[width - 1 - i] = static_cast<char>('0' + value % 10);
        return text;
    case DumpOctal:
        for (uint32_t i = 0; i < width && value; ++i, value >>= 3)
            text[width - 1 - i] = static_cast<char>('0' + (value & 7));
        return text;
    default: return {};
    }
}

// The digit count follows the last address, not this one, so all rows line up: 0x1A0 in a short
// range gives 01A0h.
std::string DumpAddressText(uint32_t address, uint32_t addrFormat, uint32_t lastAddress)
{
    const uint32_t format = std::min<uint32_t>(addrFormat, 3);
    return DumpDigits(address, format, DumpWideAddresses(lastAddress) ? 3 : 2) + kAddressLetters[format];
}

// Zero becomes a blank, since a zero character would end the row's text when it is drawn. The
// buffer has a terminator because the conversion works on a C string in place.
char DumpChar(uint8_t byte)
{
    if (byte == 0)
        return ' ';
    char text[2] = {static_cast<char>(byte), 0};
    ConvertFromDosIfEnabled(text);
    return text[0];
}

// Builds sign, prefix, digits and suffix in this order; digitsAt, when given, receives the index
// of the first digit. The signed byte 0xFE in hexadecimal edit form is negated to 2 and gives
// -002H, with digitsAt 2.
std::string DumpUnitText(const uint8_t* bytes, const DumpSettings& s, bool editForm, size_t* digitsAt)
{
    const uint32_t column = DumpUnitColumn(s.unitKind);
    const uint16_t n = DumpColumnBytes(column);
    // Reversal and negation work on this copy, so the caller's bytes stay as they are.
    uint8_t copy[4] = {};
    std::memcpy(copy, bytes, n);
    ReverseByteOrder(copy, n, s.reverseBytes ? 1 : 0);
    std::string text;
    if (s.signedValues && s.displayFormat != DumpAscii) {
        // After the optional reversal the last byte is the most significant, so its top bit is the
        // sign. A bit unit is never negative and gets a plus.
        const bool negative = column != 0 && (copy[n - 1] & 0x80);
        text += negative ? '-' : '+';
        if (negative)
            NegateValue(copy, static_cast<uint8_t>(n));
    }
    if (editForm)
        text += kPrefix[std::min<uint32_t>(s.displayFormat, 4)];
    if (digitsAt)
        *digitsAt = text.size();
    // Multi-byte units show their most significant byte first: the bytes 41 42 (hexadecimal) read
    // BA.
    if (s.displayFormat == DumpAscii) {
        if (column == 0)
            text += copy[0] ? '1' : '0';
        else
            for (uint16_t i = n; i-- > 0;)
                text += DumpChar(copy[i]);
    } else {
        // Assembles the bytes with the lowest first in memory: 34 12 becomes 0x1234.
        uint32_t value = 0;
        for (uint16_t i = n; i-- > 0;)
            value = (value << 8) | copy[i];
        text += DumpDigits(column == 0 ? (copy[0] != 0) : value, s.displayFormat, column);
    }
    if (editForm)
        text += kSuffix[std::min<uint32_t>(s.displayFormat, 4)];
    return text;
}

// Starts from a row of blanks at full width and overlays address, units and characters at their
// columns, so rows keep one length even where data runs out. With nothing available the row stays
// blank.
std::string DumpRowText(const DumpGeometry& g, const DumpSettings& s, uint32_t rowAddress, const uint8_t* bytes,
                        uint32_t available)
{
    const uint32_t width = g.ascii ? g.asciiStart + g.unitsPerLine : static_cast<uint32_t>(g.LastDataColumn()) + 1 + g.gap;
    std::string line(width, ' ');
    if (available == 0)
        return line;
    const std::string address = DumpAddressText(rowAddress, s.addrFormat, s.lastAddress);
    // The address is cut to the columns before the colon, which keeps its fixed place.
    line.replace(0, std::min<size_t>(address.size(), g.addressWidth - 2), address);
    line[g.addressWidth - 2] = ':';
    const uint32_t step = g.UnitStep(s.unitSize);
    // Units whose offset from the row's start reaches available are left blank.
    for (uint32_t j = 0; j < g.unitsPerLine && j * step < available; ++j) {
        std::string unit = DumpUnitText(bytes + j * g.unitBytes, s, false);
        unit.resize(std::min<size_t>(unit.size(), g.unitWidth));
        line.replace(g.addressWidth + j * g.cellWidth, unit.size(), unit);
    }
    if (g.ascii)
        for (uint32_t j = 0; j < g.unitsPerLine && j < available; ++j)
            line[g.asciiStart + j] = DumpChar(bytes[j]);
    return line;
}

// In the character pane each column is one address, limited to the last character. Elsewhere a
// whole cell belongs to its unit: with address width 7 and cells of 3, column 16 is unit (16 - 7)
// / 3 = 3. Columns within the address field count as unit 0.
uint32_t DumpCaretAddress(const DumpGeometry& g, const DumpSettings& s, uint32_t rowAddress, int32_t x)
{
    if (g.ascii && x >= static_cast<int32_t>(g.asciiStart)) {
        x = std::min<int32_t>(x, static_cast<int32_t>(g.asciiStart + g.unitsPerLine) - 1);
        return rowAddress + static_cast<uint32_t>(x - static_cast<int32_t>(g.asciiStart));
    }
    const int32_t index = g.cellWidth ? (x - g.addressWidth) / g.cellWidth : 0;
    return rowAddress + static_cast<uint32_t>(std::max(index, 0)) * g.UnitStep(s.unitSize);
}

// Moves between a unit's cell and its character. With address width 7, cells of 3 and the pane at
// 61, column 16 goes to 61 + 3 = 64, and 64 back to 7 + 3 * 3 = 16. Coming back always lands on
// the cell's first column. The cell width must not be zero.
int32_t DumpSwapColumn(const DumpGeometry& g, int32_t x)
{
    const int32_t x0 = static_cast<int32_t>(g.asciiStart);
    if (x < x0)
        return x0 + std::max(x - g.addressWidth, 0) / g.cellWidth;
    x = std::min<int32_t>(x, x0 + g.unitsPerLine - 1);
    return g.addressWidth + (x - x0) * g.cellWidth;
}

const char* DumpEditPrefix(uint32_t format)
{
    return kPrefix[std::min<uint32_t>(format, 4)];
}

const char* DumpEditSuffix(uint32_t format)
{
    return kSuffix[std::min<uint32_t>(format, 4)];
}

// Tells whether a character may be typed as a digit of the format. ASCII takes every code above
// 0x1F; the unsigned cast lets codes from 0x80 up pass as well.
bool DumpIsDigit(uint32_t format, char ch)
{
    switch (format) {
    case DumpBinary: return ch == '0' || ch == '1';
    case DumpHex: return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
    case DumpDecimal: return ch >= '0' && ch <= '9';
    case DumpOctal: return ch >= '0' && ch <= '7';
    default: return static_cast<uint8_t>(ch) > 0x1F;
    }
}
