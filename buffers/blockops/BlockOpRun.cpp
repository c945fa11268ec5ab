// Checking and running one memory-block operation, with its messages.
#include "buffers/blockops/BlockOpRun.h"

#include "buffers/blockops/ValueList.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/OptionKeys.h"
#include "frame/messages/BusyScope.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/UtilityOps.h"
#include "programmer/Buffer.h"
#include "programmer/Chip.h"

// Checks one block operation request and then runs it on the spaces its ids name, reporting
// through messages and the callbacks of the host. CheckBlockOpRequest has to accept a request
// before RunBlockOperation gets it, because the run looks the ids up again but tests neither the
// addresses nor the room in the destination. Both read WriteCsmToDest when they are called, so it
// must not change between the two calls. Search and compare are loops here, restarted one unit
// past each hit, while the work on memory is done by the functions of BlockOps.h.
uint8_t BlockOpType = 0;
uint16_t BlockOpDestBuffer = 0xFFFF;
uint16_t BlockOpDestSubLevel = 0xFFFF;
uint8_t WriteCsmToDest = 0;
uint8_t NegateCheckSum = 1;

namespace {

enum : uint32_t { kMsgAddressOutOfRange = 5043, kMsgEndBeforeStart = 5078, kMsgDataMismatch = 5184 };
enum : uint32_t { kKindError = 102, kKindInfo = 103 };
constexpr uint32_t kBusyBackground = 0x00FFFF;
constexpr uint32_t kBusyForeground = 0x800000;

// The tests run left to right: without a chip there is nothing to call, and an id with no
// sub-level is refused before the chip is asked about the address.
bool Valid(uint16_t id, uint32_t address)
{
    Chip* chip = TheChip();
    return chip && FindSubLevel(id) && chip->IsAddressValid(0, id, address);
}

void RedrawAll()
{
    RefreshAllWindows(1);
}

} // namespace

void RegisterBlockOpOptionKeys()
{
    RegisterOptionKey("BlockOpType", BlockOpType);
    RegisterOptionKey("BlockOpDestBuffer", BlockOpDestBuffer);
    RegisterOptionKey("BlockOpDestSubLevel", BlockOpDestSubLevel);
    RegisterOptionKey("WriteCsmToDest", WriteCsmToDest);
    RegisterOptionKey("NegateCheckSum", NegateCheckSum);
}

BlockOpField CheckBlockOpRequest(const BlockOpRequest& r)
{
    if (!Valid(r.sourceId, r.start)) {
        DoMessage("m", kMsgAddressOutOfRange);
        return BlockOpField::Start;
    }
    if (!Valid(r.sourceId, r.end)) {
        DoMessage("m", kMsgAddressOutOfRange);
        return BlockOpField::End;
    }
    // Equal addresses pass, since the end is inclusive and such a range holds one unit.
    if (r.start > r.end) {
        KindMessage(LoadResString(kMsgEndBeforeStart), 0, "Error", kKindError);
        return BlockOpField::End;
    }
    if (!OpUsesDestination(r.op))
        return BlockOpField::None;
    if (!Valid(r.destId, r.destStart)) {
        DoMessage("m", kMsgAddressOutOfRange);
        return BlockOpField::DestStart;
    }
    // TheChip() can be dereferenced here because Valid has already refused a request without a
    // chip.
    Chip& chip = *TheChip();
    // Needed and room are counted in bytes so that spaces of different unit sizes compare. A copy
    // of bytes 0 to 0x0F needs 16, which just fits 16-bit units from 0 to a last address of 7: (7
    // - 0 + 1) * 2. The sums are 64-bit because a full 32-bit range plus one would wrap to 0. A
    // checksum that is only displayed needs no room, though its destination start is still
    // checked.
    uint64_t needed = 0;
    if (r.op == OpChecksum)
        needed = WriteCsmToDest == 1 ? 4 : 0;
    else
        needed = (static_cast<uint64_t>(r.end) - r.start + 1) * chip.GetUnitSize(r.sourceId);
    const uint64_t room =
        (static_cast<uint64_t>(chip.GetLastAddress(r.destId)) - r.destStart + 1) * chip.GetUnitSize(r.destId);
    if (room < needed) {
        DoMessage("s", "Source area does not fit into destination sub-level");
        return BlockOpField::End;
    }
    return BlockOpField::None;
}

std::string DataFoundText(uint32_t address)
{
    return "Data found at address:\r\n" + FormatHexAsm(address);
}

std::string DataMismatchText(const BlockMismatch& m)
{
    return Format(LoadResString(kMsgDataMismatch), FormatHexAsm(m.sourceAddress), FormatHexAsm(m.sourceValue),
                  FormatHexAsm(m.destAddress), FormatHexAsm(m.destValue));
}

void RunBlockOperation(const BlockOpRequest& r, const BlockOpHost& host)
{
    // Fill and search run without a destination, so dest may be empty for them; the cases that
    // dereference it are those OpUsesDestination covers.
    std::optional<BlockSpace> source = SpaceOfId(r.sourceId);
    std::optional<BlockSpace> dest = SpaceOfId(r.destId);
    if (!source || (OpUsesDestination(r.op) && !dest))
        return;
    // Lives until the function returns, so it also spans the callbacks and the closing messages.
    MSControl busy("Block operation...", kBusyBackground, kBusyForeground, true, false, 0);
    switch (r.op) {
    case OpFill: {
        std::vector<uint32_t> values;
        if (!ParseValueList(r.valueText.c_str(), values)) {
            DoMessage("s", "Invalid fill string");
            return;
        }
        BlockFill(*source, r.start, r.end, values);
        RedrawAll();
        return;
    }
    case OpSearch: {
        std::vector<uint32_t> values;
        if (!ParseValueList(r.valueText.c_str(), values)) {
            KindMessage("Invalid search string", 0, "Error", kKindError);
            return;
        }
        // The position is 64-bit so that a hit at 0xFFFFFFFF moves it past the end instead of
        // wrapping to 0. It advances by one unit, not by the length of the list, so overlapping
        // hits are found too. A host without findNext stops after the first hit.
        for (uint64_t from = r.start; from <= r.end;) {
            std::optional<uint32_t> hit = BlockSearch(*source, static_cast<uint32_t>(from), r.end, values);
            if (!hit)
                break;
            if (host.showHit)
                host.showHit(r.sourceId, *hit);
            RedrawAll();
            if (!host.findNext || !host.findNext(*hit))
                return;
            from = static_cast<uint64_t>(*hit) + 1;
        }
        // Reached only when the search runs out, also when there was no hit at all; stopping at a
        // hit returns without this message.
        DoMessage("is", "No more occurences");
        return;
    }
    case OpCompare: {
        uint64_t from = r.start, destFrom = r.destStart;
        while (from <= r.end) {
            std::optional<BlockMismatch> m =
                BlockCompare(*source, static_cast<uint32_t>(from), r.end, *dest, static_cast<uint32_t>(destFrom));
            if (!m)
                break;
            if (!host.continueComparing || !host.continueComparing(*m))
                return;
            // The destination advances by as many units as the source, and has to be moved before
            // from is overwritten. With from 0x10, destFrom 0x40 and a mismatch at 0x12, the step
            // is 3 and the compare resumes at 0x13 against 0x43.
            destFrom += static_cast<uint64_t>(m->sourceAddress) + 1 - from;
            from = static_cast<uint64_t>(m->sourceAddress) + 1;
        }
        DoMessage("is", "No more mismatches");
        return;
    }
    case OpChecksum: {
        uint32_t sum = BlockChecksum(*source, r.start, r.end);
        // Two's complement in 32 bits: 0x00000123 becomes 0xFFFFFEDD, and adding the two gives 0.
        if (NegateCheckSum == 1)
            sum = 0 - sum;
        if (WriteCsmToDest == 1) {
            // The sum is laid out low byte first whatever the unit size; 16-bit units take it as
            // two units, the low half first.
            const uint8_t bytes[4] = {static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8),
                                      static_cast<uint8_t>(sum >> 16), static_cast<uint8_t>(sum >> 24)};
            WriteBlockUnits(*dest, r.destStart, 4 / dest->unitSize, bytes);
        } else {
            DoMessage("is", "Checksum = %08lX", sum);
        }
        RedrawAll();
        return;
    }
    case OpCopy:
    case OpInvert:
    case OpAnd:
    case OpOr:
    case OpXor: {
        const BlockOp op = r.op == OpCopy     ? BlockOp::Copy
                           : r.op == OpInvert ? BlockOp::Invert
                           : r.op == OpAnd    ? BlockOp::And
                           : r.op == OpOr     ? BlockOp::Or
                                              : BlockOp::Xor;
        BlockTransform(op, r.operand, *source, r.start, r.end, *dest, r.destStart);
        RedrawAll();
        return;
    }
    default:
        return;
    }
}
