// The dump window's state and rules: validation, rows, scrolling, typed edits and the title.
#include "buffers/dump/DumpModel.h"

#include "buffers/dump/DumpChecksum.h"
#include "common/Format.h"
#include "frame/window/CellGrid.h"
#include "frame/main/UtilityOps.h"
#include "programmer/Buffer.h"
#include "programmer/Chip.h"

#include <algorithm>
#include <cmath>

namespace {

// Callers test the result for null: with no chip the address range falls back to 0..0, the unit
// size to 1, RowTexts returns no rows and writes do nothing.
Chip* TheChipOrNull()
{
    return TheChip();
}

// Octal digits with an optional sign and the suffix "O": the value, or none when the text is
// something else.
std::optional<uint32_t> ParseOctal(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    size_t end = text.size();
    if (end > i && (text[end - 1] == 'O' || text[end - 1] == 'o'))
        --end;
    // A bare sign or a lone suffix, such as "+O", leaves no digits and is refused instead of
    // reading as 0.
    if (end == i)
        return std::nullopt;
    // 64 bits let the check after each digit see a value beyond 32 bits before it could wrap.
    // "17O" gives 1 * 8 + 7 = 15.
    uint64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '7')
            return std::nullopt;
        value = value * 8 + static_cast<uint32_t>(text[i] - '0');
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    uint32_t v = static_cast<uint32_t>(value);
    // A negative number becomes its 32-bit two's complement: "-1O" gives 0xFFFFFFFF.
    return negative ? 0u - v : v;
}

} // namespace

DumpModel::DumpModel()
{
    // A new window starts on buffer 0, sub-level 0: the chip's current id, which nothing moves.
    StartAddrVal = secondAddress = FirstAddress();
    // secondId and secondAddress hold the view that DumpWindow::SwapViews exchanges with the
    // current one. Both views start out equal.
    secondId = BufferAndLevel;
}

uint32_t DumpModel::FirstAddress() const
{
    Chip* chip = TheChipOrNull();
    return chip ? chip->GetFirstAddress(BufferAndLevel) : 0;
}

uint32_t DumpModel::LastAddress() const
{
    Chip* chip = TheChipOrNull();
    return chip ? chip->GetLastAddress(BufferAndLevel) : 0;
}

// The id is settled first, because the address range and the unit are looked up by it. The formats
// are not touched here; Settings caps them.
void DumpModel::Validate()
{
    if (BufferIndexOf(BufferAndLevel) >= BufferList().size() || SubLevelIndexOf(BufferAndLevel) >= AreaList().size())
        BufferAndLevel = 0;
    if (StartAddrVal > LastAddress())
        StartAddrVal = FirstAddress();
    // The sub-level's own unit: the sub-levels of one index differ where one buffer forces bytes.
    const SubLevel* level = FindSubLevel(BufferAndLevel);
    // Without a sub-level the space counts as bytes.
    unitKind = level ? level->unit : static_cast<uint32_t>(UnitByte);
    Chip* chip = TheChipOrNull();
    unitSize = chip ? chip->GetUnitSize(BufferAndLevel) : 1;
}

// Combines the stored options with the unit kind and size that the last Validate found, while the
// last address is asked from the chip anew.
DumpSettings DumpModel::Settings() const
{
    DumpSettings s;
    // Stored formats can be out of range, for instance after a desktop file is loaded. A display
    // format of 7 becomes DumpAscii; an address can't be shown as characters, so its format stops
    // at DumpOctal.
    s.displayFormat = std::min<uint32_t>(DisplayFormat, DumpAscii);
    s.addrFormat = std::min<uint32_t>(AddrDisplayFormat, DumpOctal);
    s.unitKind = unitKind;
    s.unitSize = unitSize;
    s.signedValues = Signed == 1;
    s.reverseBytes = ReverseBytesOrder == 1;
    s.lastAddress = LastAddress();
    return s;
}

void DumpModel::Layout(uint32_t windowColumns)
{
    // Validate must come before Settings, which copies the unitKind and unitSize set there.
    Validate();
    columns = windowColumns;
    geometry = LayOutDump(Settings(), windowColumns);
}

uint32_t DumpModel::CaretAddress() const
{
    // A caret row below 0 counts as row 0, since RowAddress takes an unsigned row.
    return DumpCaretAddress(geometry, Settings(), RowAddress(static_cast<uint32_t>(std::max(caretY, 0))), caretX);
}

// Works in addresses for positions and in bytes for the buffer: an address offset times unitBytes
// / step is the byte offset. The geometry must come from a current Layout call; one that doesn't
// fit gives no rows.
std::vector<std::string> DumpModel::RowTexts() const
{
    std::vector<std::string> texts;
    Chip* chip = TheChipOrNull();
    if (!geometry.fits || !chip || !FindSubLevel(BufferAndLevel))
        return texts;
    const DumpSettings s = Settings();
    const uint32_t step = geometry.UnitStep(unitSize);
    const uint64_t last = s.lastAddress;
    // The visible rows in one piece, up to the last address.
    const uint64_t wanted = static_cast<uint64_t>(rows) * LineStep();
    // The last address is inclusive, hence the + 1. In 64 bits a space of 0 to 0xFFFFFFFF gives
    // 0x100000000 and doesn't wrap to 0.
    const uint64_t there = StartAddrVal <= last ? last - StartAddrVal + 1 : 0;
    const uint64_t units = std::min(wanted, there);
    std::vector<uint8_t> bytes(std::max<uint64_t>(units * geometry.unitBytes / step + geometry.lineBytes, 256));
    // ReadUnits gets its count as 16 bits, so a long view is read in parts of at most 0x8000:
    // 0x12000 units take 0x8000, 0x8000 and 0x2000. 0x8000 divides by a step of 1, 2 or 4, so each
    // part starts at a whole byte offset.
    for (uint64_t done = 0; done < units;) {
        const uint16_t part = static_cast<uint16_t>(std::min<uint64_t>(units - done, 0x8000));
        chip->ReadUnits(bytes.data() + done * geometry.unitBytes / step, static_cast<uint32_t>(StartAddrVal + done),
                        part, BufferAndLevel);
        done += part;
    }
    for (uint32_t r = 0; r < rows; ++r) {
        const uint64_t offset = static_cast<uint64_t>(r) * LineStep();
        // Rows wholly past the last address get 0 available units but still yield a text, so the
        // result has one entry per visible row.
        const uint64_t available = offset < units ? units - offset : 0;
        texts.push_back(DumpRowText(geometry, s, static_cast<uint32_t>(StartAddrVal + offset),
                                    bytes.data() + offset * geometry.unitBytes / step,
                                    static_cast<uint32_t>(std::min<uint64_t>(available, LineStep()))));
    }
    return texts;
}

std::string DumpModel::FileLine() const
{
    const SubLevel* level = FindSubLevel(BufferAndLevel);
    return Format("File: %s", level && !level->fileName.empty() ? level->fileName : std::string("None"));
}

std::string DumpModel::ChecksumLine() const
{
    return Format("Checksum: %08lX", DumpChecksum(BufferAndLevel));
}

std::string DumpModel::Title() const
{
    auto& buffers = BufferList();
    const size_t b = BufferIndexOf(BufferAndLevel), l = SubLevelIndexOf(BufferAndLevel);
    std::string buffer = b < buffers.size() ? buffers[b]->name : std::string();
    // Sub-level names are taken from the first buffer, whichever buffer is shown.
    std::string level = !buffers.empty() && l < buffers[0]->subLevels.size() ? buffers[0]->subLevels[l]->name : std::string();
    std::string title = Format("%s - %s", buffer, level);
    // CaretAddress depends on a usable geometry, so the address is left out while the window is
    // too narrow.
    if (CaretInData() && geometry.fits)
        title += " : " + DumpAddressText(CaretAddress(), AddrDisplayFormat, LastAddress());
    return title;
}

uint32_t DumpModel::ScrollLines() const
{
    // LineStep is 0 until a layout has put units on a line, and the lower bound of 1 keeps the
    // division valid. With a last address of 0xFF and 16 addresses per line the range is 256 / 16
    // = 16 lines.
    const uint32_t n = std::max<uint32_t>(LineStep(), 1);
    const uint64_t units = static_cast<uint64_t>(LastAddress()) + 1;
    return static_cast<uint32_t>(std::min<uint64_t>(units / n, 0xFFFFFFFFu));
}

uint32_t DumpModel::ThumbPosition(double scale) const
{
    const uint32_t n = std::max<uint32_t>(LineStep(), 1);
    return static_cast<uint32_t>(StartAddrVal / n / (scale > 0 ? scale : 1.0));
}

// Computes the new start in 64 bits, so adding a page near the top of the 32-bit range can't wrap
// before it is compared. The result is true for each known code, even when the start stays the
// same, and the position counts only for the thumb.
bool DumpModel::Scroll(uint32_t code, uint32_t position, double scale)
{
    const uint64_t n = LineStep();
    const uint64_t page = n * std::max<uint32_t>(rows, 1);
    const uint64_t first = FirstAddress(), last = LastAddress();
    uint64_t start = StartAddrVal;
    // Moving back stops at the first address and doesn't wrap round. Comparing with first + by
    // avoids a subtraction below zero: from 5 back by 16 in a space that starts at 0 gives 0.
    auto back = [&](uint64_t by) { start = start >= first + by ? start - by : first; };
    auto forward = [&](uint64_t by) {
        start += by;
        // Scrolling down past the end continues at the beginning.
        if (start > last)
            start = first;
    };
    switch (code) {
    case ScrollLineUp: back(n); break;
    case ScrollPageUp: back(page); break;
    case ScrollLineDown: forward(n); break;
    case ScrollPageDown: forward(page); break;
    case ScrollThumbPosition:
        start = static_cast<uint64_t>(std::trunc(position * (scale > 0 ? scale : 1.0) * static_cast<double>(n)));
        if (start > last)
            start = first;
        break;
    case ScrollTop: start = first; break;
    // Puts the last address on the bottom row: last 0xFFF with a page of 0x80 starts at 0xF80. A
    // space shorter than a page starts at its first address.
    case ScrollBottom: start = last + 1 >= first + page ? last + 1 - page : first; break;
    default: return false;
    }
    StartAddrVal = static_cast<uint32_t>(start);
    return true;
}

std::optional<std::string> DumpModel::EditText(uint32_t address) const
{
    Chip* chip = TheChipOrNull();
    if (!chip || address > LastAddress())
        return std::nullopt;
    // Four bytes hold the largest unit, a double word.
    uint8_t bytes[4] = {};
    chip->ReadUnits(bytes, address, 1, BufferAndLevel);
    return DumpUnitText(bytes, Settings(), true);
}

uint16_t DumpModel::EvaluateEdit(std::string text, uint32_t format, uint32_t& value) const
{
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    // Text that ParseOctal refuses goes on to the evaluator below, which then decides on the value
    // or the error.
    if (format == DumpOctal) {
        // The evaluator reads no octal numbers: the digits are taken here.
        if (std::optional<uint32_t> v = ParseOctal(text)) {
            value = *v;
            return 0;
        }
    }
    // A signed unit's "-" is applied here, at 32 bits: the evaluator's int is 16 bits wide and
    // would cut the magnitude of a double word.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const Neighbour::ExprValue result = Neighbour::EvalExpression(text.c_str(), 0);
    if (result.error)
        return result.error;
    // The value is set only on success; after an error the caller's variable keeps what it had.
    value = static_cast<uint32_t>(result.value);
    // "-5" is evaluated as 5 and negated to 0xFFFFFFFB; WriteUnit later stores just the low bytes
    // that the unit has.
    if (negative)
        value = 0 - value;
    return 0;
}

void DumpModel::WriteUnit(uint32_t address, uint32_t value)
{
    Chip* chip = TheChipOrNull();
    if (!chip || address > LastAddress())
        return;
    // Lowest byte first, so a smaller unit takes its value from the front of the array.
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    const uint16_t n = geometry.unitBytes;
    // Only the bytes of the unit are turned round: 0x1234 in a two-byte unit changes from 34 12 to
    // 12 34. The unit width comes from the geometry, so the layout must match the current space.
    if (ReverseBytesOrder == 1)
        std::reverse(bytes, bytes + n);
    chip->WriteUnits(bytes, address, 1, BufferAndLevel);
}

void DumpModel::ToggleBit(uint32_t address)
{
    Chip* chip = TheChipOrNull();
    if (!chip || address > LastAddress())
        return;
    uint8_t bit = 0;
    chip->ReadUnits(&bit, address, 1, BufferAndLevel);
    bit = bit ? 0 : 1;
    chip->WriteUnits(&bit, address, 1, BufferAndLevel);
}

// After the last data column the caret goes to the first unit of the next row. On the bottom row
// the view scrolls a line and the caret row stays.
void DumpModel::Advance()
{
    const DumpGeometry& g = geometry;
    if (caretX >= g.LastDataColumn()) {
        caretX = g.addressWidth;
        if (caretY + 1 >= static_cast<int32_t>(rows))
            Scroll(ScrollLineDown, 0, 1.0);
        else
            ++caretY;
        return;
    }
    ++caretX;
    // With an address width of 10, two digits and a gap of 1, the caret goes from column 11 over
    // 12 to 13.
    if (g.IsGapColumn(caretX))
        ++caretX;
}

// Tries the address field, the data and the ASCII field in turn. Digits are typed over the unit's
// current text, which is then evaluated as a whole, so a single keystroke already changes the
// buffer.
DumpModel::Typed DumpModel::Type(char ch)
{
    const DumpGeometry& g = geometry;
    const DumpSettings s = Settings();
    const int32_t x = caretX;
    const uint32_t row = static_cast<uint32_t>(std::max(caretY, 0));
    const int32_t d = g.LastDataColumn();
    if (!g.fits)
        return Typed::Ignored;
    // The address field: the row's address with the digit replaced becomes the row's address.
    if (x <= g.addressWidth - 4) {
        if (!DumpIsDigit(s.addrFormat, ch)) {
            Advance();
            return Typed::Moved;
        }
        const std::string prefix = DumpEditPrefix(s.addrFormat);
        std::string digits = DumpAddressText(RowAddress(row), s.addrFormat, s.lastAddress);
        digits.pop_back(); // the letter
        if (static_cast<size_t>(x) < digits.size())
            digits[static_cast<size_t>(x)] = ch;
        uint32_t value = 0;
        if (EvaluateEdit(prefix + digits + DumpEditSuffix(s.addrFormat), s.addrFormat, value) != 0)
            return Typed::Ignored;
        // The typed value belongs to the caret's row, so the rows above are taken off: 0x1234 on
        // row 2 with 16 addresses per line starts the view at 0x1214. A value too small for its
        // row wraps to a large number, which the next check refuses if it is past the last
        // address.
        const uint32_t start = value - row * LineStep();
        if (start > s.lastAddress)
            return Typed::Ignored;
        StartAddrVal = start;
        Advance();
        return Typed::Changed;
    }
    // The data field.
    if (x >= g.addressWidth && x <= d) {
        // Tested before ViewOnly, so characters that aren't digits still move the caret while
        // editing is off.
        if (!DumpIsDigit(s.displayFormat, ch)) {
            Advance();
            return Typed::Moved;
        }
        if (ViewOnly == 1)
            return Typed::ViewOnly;
        if (g.IsGapColumn(x)) {
            Advance();
            return Typed::Moved;
        }
        const uint32_t address = CaretAddress();
        Chip* chip = TheChipOrNull();
        if (!chip || address > s.lastAddress)
            return Typed::Ignored;
        uint8_t bytes[4] = {};
        chip->ReadUnits(bytes, address, 1, BufferAndLevel);
        size_t digitsAt = 0;
        std::string text = DumpUnitText(bytes, s, true, &digitsAt);
        const size_t prefix = std::char_traits<char>::length(DumpEditPrefix(s.displayFormat));
        // The edit text is sign, prefix, digits, but the screen shows no prefix. Columns after the
        // sign are therefore shifted by the prefix length: with no sign and a two-character
        // prefix, the second digit (offset 1) is at index 3.
        const size_t sign = digitsAt - prefix;
        const size_t offset = static_cast<size_t>((x - g.addressWidth) % g.cellWidth);
        const size_t at = offset < sign ? offset : offset + prefix;
        if (at < text.size())
            text[at] = ch;
        uint32_t value = 0;
        // Text that doesn't evaluate leaves both the unit and the caret as they were.
        if (EvaluateEdit(text, s.displayFormat, value) != 0)
            return Typed::Ignored;
        if (s.signedValues && s.displayFormat != DumpAscii && unitKind == 0 && value > 1)
            return Typed::Ignored;
        WriteUnit(address, value);
        Advance();
        return Typed::Changed;
    }
    // The ASCII field: the character itself is written.
    if (g.ascii && x >= static_cast<int32_t>(g.asciiStart) &&
        x < static_cast<int32_t>(g.asciiStart + g.unitsPerLine)) {
        if (ViewOnly == 1)
            return Typed::ViewOnly;
        const uint32_t address = CaretAddress();
        Chip* chip = TheChipOrNull();
        if (!chip || address > s.lastAddress)
            return Typed::Ignored;
        const uint8_t byte = static_cast<uint8_t>(ch);
        chip->WriteUnits(&byte, address, 1, BufferAndLevel);
        // The caret stays within the ASCII field and wraps to its own first column on the next
        // row. Advance would take it to the data columns.
        if (x + 1 < static_cast<int32_t>(g.asciiStart + g.unitsPerLine)) {
            ++caretX;
        } else {
            caretX = static_cast<int32_t>(g.asciiStart);
            if (caretY + 1 >= static_cast<int32_t>(rows))
                Scroll(ScrollLineDown, 0, 1.0);
            else
                ++caretY;
        }
        return Typed::Changed;
    }
    if (g.ascii && x >= static_cast<int32_t>(g.asciiStart + g.unitsPerLine))
        return Typed::Ignored;
    // Reached from the last three columns of the address field and from the columns between the
    // data and the ASCII field, where there is nothing to type over.
    Advance();
    return Typed::Moved;
}

void DumpModel::SwapFields()
{
    if (geometry.ascii)
        caretX = DumpSwapColumn(geometry, caretX);
}
