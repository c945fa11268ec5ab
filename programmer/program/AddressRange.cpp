// The Addresses page's rules.
#include "programmer/program/AddressRange.h"

#include "common/Format.h"
#include "common/Message.h"
#include "programmer/ChipConfig.h"
#include "programmer/KernelData.h"
#include "programmer/SubLevel.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Turns the three address texts into checked numbers and works out how far into the buffer the
// chip range reaches. ValidateAddressTexts takes chip start, chip end and buffer start in that
// order, because the later checks use values stored by the earlier ones, and then asks
// BufferEndUnit for the end. The split tables enter only there, through SplitFactor and
// SplitOffset.
const uint32_t kFactor[7] = {1, 2, 2, 4, 4, 4, 4};
// Paired with kFactor by selection: byte n lies at n * factor + offset, so selection 4 (factor 4,
// offset 1) uses bytes 1, 5, 9 and so on.
const uint32_t kOffset[7] = {0, 0, 1, 0, 1, 2, 3};

// The whole text as a hexadecimal number of at most 32 bits.
bool ParseHex(const std::string& text, uint32_t& value)
{
    // strtoull would skip leading blanks and accept a sign, turning "-1" into a huge number, so
    // these are refused first.
    if (text.empty() || text.find_first_of(" \t+-") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 16);
    // errno catches a value beyond 64 bits, *end catches trailing characters, and the last test
    // limits the result to 32 bits.
    if (errno || *end || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// The sub-level's own unit and size: the area's cells are shared with the other buffers.
uint32_t UnitOf(const SubLevel& level)
{
    return level.unit;
}

} // namespace

uint32_t SplitFactor(uint32_t split)
{
    return split < 7 ? kFactor[split] : 1;
}

uint32_t SplitOffset(uint32_t split)
{
    return split < 7 ? kOffset[split] : 0;
}

bool SplitAllowed(const SubLevel& level)
{
    uint32_t unit = UnitOf(level);
    return unit == UnitByte || unit == UnitWord;
}

uint64_t BufferEndUnit(const SubLevel& level, uint32_t chipStart, uint32_t chipEnd, uint32_t bufferStart,
                       uint32_t split)
{
    uint64_t ub = UnitBytes(UnitOf(level));
    // Counts units from the buffer's beginning, in 64 bits so that the sum cannot wrap. A chip end
    // below the start counts as one unit.
    uint64_t units = uint64_t(bufferStart) + (chipEnd >= chipStart ? chipEnd - chipStart : 0) + 1;
    if (split == 0 || !SplitAllowed(level))
        return units - 1;
    // The buffer start is spread along with the range. With 2-byte units, chip 0 to 3, buffer
    // start 0 and split 1, units is 4, the last byte is (8 - 1) * 2 + 0 = 14, and the last unit is
    // 7.
    uint64_t lastByte = (units * ub - 1) * SplitFactor(split) + SplitOffset(split);
    return lastByte / ub;
}

AddressTexts AddressTextsOf(const SubLevel& level)
{
    return {Format("%lX", static_cast<unsigned long>(level.chipStart)),
            Format("%lX", static_cast<unsigned long>(level.chipEnd)),
            Format("%lX", static_cast<unsigned long>(level.bufferStart))};
}

AddressField ValidateAddressTexts(SubLevel& level, uint32_t split, const AddressTexts& texts, uint64_t& bufferEnd)
{
    // Stored before any check, so the new split stays even when a field is refused.
    level.split = split;
    uint32_t size = level.area ? level.areaUnits : 0;
    // Without an area both limits are 0, and only address 0 passes the two chip fields.
    uint32_t last = size ? size - 1 : 0;
    uint32_t value = 0;

    if (!ParseHex(texts.chipStart, value)) {
        DoMessage("m", 5192u, texts.chipStart);
        return AddressField::ChipStart;
    }
    if (value > last) {
        DoMessage("m", 5189u, static_cast<unsigned long>(value), static_cast<unsigned long>(last));
        return AddressField::ChipStart;
    }
    level.chipStart = value;
    SaveAddressKey("__ChipSA__", level.chipStart, 0);

    if (!ParseHex(texts.chipEnd, value)) {
        DoMessage("m", 5192u, texts.chipEnd);
        return AddressField::ChipEnd;
    }
    if (value > last) {
        DoMessage("m", 5190u, static_cast<unsigned long>(value), static_cast<unsigned long>(last));
        return AddressField::ChipEnd;
    }
    // Compares with the start stored just above; equal addresses are allowed and give a range of
    // one unit.
    if (value < level.chipStart) {
        DoMessage("m", 5078u);
        return AddressField::ChipEnd;
    }
    level.chipEnd = value;
    SaveAddressKey("__ChipEA__", level.chipEnd, last);

    if (!ParseHex(texts.bufferStart, value)) {
        DoMessage("m", 5192u, texts.bufferStart);
        return AddressField::BufferStart;
    }
    // The buffer start is limited by the sub-level's last unit, not by the area's size as the chip
    // fields are.
    uint32_t lastUnit = level.GetLastUnit();
    if (value > lastUnit) {
        DoMessage("m", 6751u,
                  static_cast<unsigned long>(value), static_cast<unsigned long>(lastUnit));
        return AddressField::BufferStart;
    }
    level.bufferStart = value;
    SaveAddressKey("__BufSA__", level.bufferStart, 0);

    // bufferEnd is written only once all three fields have passed; an earlier return leaves the
    // caller's value alone. A refusal below comes after all three values were stored.
    bufferEnd = BufferEndUnit(level, level.chipStart, level.chipEnd, level.bufferStart, split);
    // Bit areas keep eight units to a byte; their range is the driver's to check.
    if (UnitOf(level) != UnitBit && bufferEnd > lastUnit) {
        if (split != 0 && SplitAllowed(level))
            DoMessage("m", 6372u);
        else // Unsplit too: a range past the buffer stops here before the run, as in the engine.
            DoMessage("m", 6752u,
                      static_cast<unsigned long>(bufferEnd), static_cast<unsigned long>(lastUnit));
        return AddressField::BufferStart;
    }
    return AddressField::None;
}
