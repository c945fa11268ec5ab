// Reading and writing units of an address space: bits packed eight to a byte, partial units.
#include "programmer/Buffer.h"
#include "programmer/ChipZENTA.h"

#include "common/Message.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The bytes that cover count bits from bit address a; count must not be 0.
uint32_t CoveringBytes(uint32_t a, uint32_t count)
{
    uint64_t last = (static_cast<uint64_t>(a) + count - 1) >> 3;
    return static_cast<uint32_t>(last - (a >> 3) + 1);
}

// The bytes of a bit sub-level that cover count bits from bit address a.
std::vector<uint8_t> ReadBitBytes(SubLevel& level, uint32_t a, uint32_t count)
{
    std::vector<uint8_t> bytes(CoveringBytes(a, count));
    level.memory->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), a >> 3);
    return bytes;
}

// The bytes that cover count bits from bit address a, read through the chip's units taken as
// bytes; a run longer than one call can carry goes in parts.
std::vector<uint8_t> ReadCoveringBytes(Chip& chip, uint32_t a, uint32_t count, uint16_t space)
{
    const uint32_t m = CoveringBytes(a, count);
    std::vector<uint8_t> bytes(m);
    for (uint32_t done = 0; done < m;) {
        uint16_t part = static_cast<uint16_t>(std::min<uint32_t>(m - done, 0xFFFF));
        chip.ReadUnits(bytes.data() + done, (a >> 3) + done, part, space);
        done += part;
    }
    return bytes;
}

// Bytes of a count of byte, word or double-word units, as the driver library counts them
// (KM_AREA__Units2Bytes: capped at 32 bits, none without an area), in the sub-level's own unit.
uint32_t BytesOfUnits(const SubLevel& level, uint32_t unit, uint32_t units)
{
    if (!level.area)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t(units) * UnitBytes(unit), 0xFFFFFFFFu));
}

// The memory of a range of 1, 2 or 4 bytes that lies whole inside one existing page of the
// block; null for anything else, which the block's own Read and Write serve and report.
inline uint8_t* SmallRange(GlobalMemBlock& memory, uint32_t offset, uint32_t count)
{
    constexpr uint32_t kInPage = GlobalMemBlock::kPageSize - 1;
    if ((count != 1 && count != 2 && count != 4) || offset > memory.LastOffset() ||
        count - 1 > memory.LastOffset() - offset || (offset & kInPage) + count > GlobalMemBlock::kPageSize)
        return nullptr;
    uint8_t* page = memory.PageData(offset / GlobalMemBlock::kPageSize);
    return page ? page + (offset & kInPage) : nullptr;
}

// Copies the bytes of a small range with fixed-size moves.
inline void CopySmall(uint8_t* to, const uint8_t* from, uint32_t count)
{
    if (count == 1)
        *to = *from;
    else if (count == 2)
        std::memcpy(to, from, 2);
    else
        std::memcpy(to, from, 4);
}

// The memory of n units from unit address a of a byte, word or double-word space when they make
// 1, 2 or 4 bytes inside one page (bytes then holds how many): one unit or one value of a
// script goes straight to its page. Null for everything else.
inline uint8_t* SmallUnits(const SpaceUnits& space, uint32_t a, uint16_t n, uint32_t& bytes)
{
    const SubLevel& s = *space.level;
    if (space.unit == UnitBit || !s.area || n > 4)
        return nullptr;
    bytes = n * UnitBytes(space.unit);
    return SmallRange(*s.memory, BytesOfUnits(s, space.unit, a), bytes);
}

// The space's sub-level, its unit and its last address, in one lookup. The unit is the
// sub-level's own: the area's cells are shared by every buffer and hold the last binding's.
inline SpaceUnits Look(uint16_t space)
{
    SpaceUnits resolved;
    SubLevel* s = resolved.level = FindSubLevel(space);
    if (!s)
        return resolved;
    resolved.unit = s->unit;
    if (s->size == 0)
        return resolved;
    uint32_t b = s->size;
    switch (resolved.unit) {
    case UnitBit:
        resolved.lastAddress = static_cast<uint32_t>(static_cast<uint64_t>(b) * 8 - 1);
        break;
    case UnitWord:
        resolved.lastAddress = b / 2 - 1;
        break;
    case UnitDword:
        resolved.lastAddress = b / 4 - 1;
        break;
    default:
        resolved.lastAddress = b - 1;
        break;
    }
    return resolved;
}

void ReadBitUnits(SubLevel& s, uint8_t* dst, uint32_t a, uint16_t n)
{
    std::vector<uint8_t> bytes = ReadBitBytes(s, a, n);
    uint32_t o = a & 7;
    for (uint32_t i = o, k = 0; i < o + n; ++i, ++k)
        dst[k] = (bytes[i >> 3] >> (i & 7)) & 1;
}

// False when the block took fewer bytes than it was given.
bool WriteBitUnits(SubLevel& s, const uint8_t* src, uint32_t a, uint16_t n)
{
    std::vector<uint8_t> bytes = ReadBitBytes(s, a, n);
    const uint32_t m = static_cast<uint32_t>(bytes.size());
    uint32_t o = a & 7;
    uint32_t i = o, k = 0;
    const auto one = [&] {
        bytes[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
        if (src[k])
            bytes[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
    };
    for (; i < o + n && (i & 7) != 0; ++i, ++k)
        one();
    // Whole bytes at once: eight units make one byte, the first in bit 0.
    for (; i + 8 <= o + n; i += 8, k += 8) {
        uint8_t byte = 0;
        for (unsigned b = 0; b < 8; ++b)
            byte = static_cast<uint8_t>(byte | (src[k + b] != 0) << b);
        bytes[i >> 3] = byte;
    }
    for (; i < o + n; ++i, ++k)
        one();
    return s.memory->Write(bytes.data(), m, a >> 3) >= m;
}

} // namespace

SpaceUnits ChipZENTA::Resolve(uint16_t space)
{
    return Look(space);
}

bool ChipZENTA::ReadValidUnits(uint16_t space, uint32_t address, uint16_t count, uint8_t* dst)
{
    const SpaceUnits units = Look(space);
    if (!units.level || address > units.lastAddress || (count && units.lastAddress - address < count - 1u))
        return false;
    if (count == 0)
        return true;
    uint32_t bytes = 0;
    if (const uint8_t* at = dst ? SmallUnits(units, address, count, bytes) : nullptr)
        CopySmall(dst, at, bytes);
    else
        ReadUnitsOf(units, dst, address, count);
    return true;
}

bool ChipZENTA::WriteValidUnits(uint16_t space, uint32_t address, uint16_t count, const uint8_t* src)
{
    const SpaceUnits units = Look(space);
    if (!units.level || address > units.lastAddress || (count && units.lastAddress - address < count - 1u))
        return false;
    if (count == 0)
        return true;
    uint32_t bytes = 0;
    if (uint8_t* at = src ? SmallUnits(units, address, count, bytes) : nullptr) {
        shortWrite = 0;
        CopySmall(at, src, bytes);
        units.level->memory->NoteWritten();
    } else {
        WriteUnitsOf(units, src, address, count);
    }
    return true;
}

void ChipZENTA::ReadUnits(uint8_t* dst, uint32_t a, uint16_t n, uint16_t space)
{
    ReadUnitsOf(Look(space), dst, a, n);
}

void ChipZENTA::WriteUnits(const uint8_t* src, uint32_t a, uint16_t n, uint16_t space)
{
    WriteUnitsOf(Look(space), src, a, n);
}

void ChipZENTA::ReadUnitsOf(const SpaceUnits& space, uint8_t* dst, uint32_t a, uint16_t n)
{
    SubLevel* s = space.level;
    if (!s || !dst || n == 0)
        return;
    if (space.unit == UnitBit) {
        ReadBitUnits(*s, dst, a, n);
        return;
    }
    uint32_t bytes = 0;
    if (const uint8_t* at = SmallUnits(space, a, n, bytes))
        CopySmall(dst, at, bytes);
    else
        s->memory->Read(dst, BytesOfUnits(*s, space.unit, n), BytesOfUnits(*s, space.unit, a));
}

void ChipZENTA::WriteUnitsOf(const SpaceUnits& space, const uint8_t* src, uint32_t a, uint16_t n)
{
    shortWrite = 0;
    SubLevel* s = space.level;
    if (!s || !src || n == 0)
        return;
    if (space.unit == UnitBit) {
        if (!WriteBitUnits(*s, src, a, n))
            shortWrite = 1;
        return;
    }
    uint32_t bytes = 0;
    if (uint8_t* at = SmallUnits(space, a, n, bytes)) {
        CopySmall(at, src, bytes);
        s->memory->NoteWritten();
        return;
    }
    const uint32_t count = BytesOfUnits(*s, space.unit, n);
    if (s->memory->Write(src, count, BytesOfUnits(*s, space.unit, a)) < count)
        shortWrite = 1;
}

void Chip::WriteBytes(const uint8_t* src, uint32_t b, uint16_t n, uint16_t space)
{
    uint32_t u = GetUnitSize(space);
    if (u <= 1) {
        WriteUnits(src, b, n, space);
        return;
    }
    if (n == 0)
        return;
    uint32_t h = b % u;
    uint32_t t = (h + n + u - 1) / u * u;
    std::vector<uint8_t> buffer(t);
    if (h != 0)
        ReadUnits(buffer.data(), b / u, 1, space);
    if ((h + n) % u != 0)
        ReadUnits(buffer.data() + t - u, (b + n - 1) / u, 1, space);
    std::memcpy(buffer.data() + h, src, n);
    WriteUnits(buffer.data(), (b - h) / u, static_cast<uint16_t>(t / u), space);
}

void Chip::ReadBits(uint8_t* dst, uint32_t a, uint32_t n, uint16_t space)
{
    if (n == 0 || !dst)
        return;
    std::vector<uint8_t> bytes = ReadCoveringBytes(*this, a, n, space);
    uint32_t o = a & 7;
    for (uint32_t i = 0; i < n; ++i)
        dst[i] = (bytes[(o + i) >> 3] >> ((o + i) & 7)) & 1;
}

void Chip::WriteBits(const uint8_t* src, uint32_t a, uint32_t n, uint16_t space)
{
    if (n == 0 || !src)
        return;
    std::vector<uint8_t> bytes = ReadCoveringBytes(*this, a, n, space);
    const uint32_t m = static_cast<uint32_t>(bytes.size());
    uint32_t o = a & 7;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t bit = o + i;
        bytes[bit >> 3] &= static_cast<uint8_t>(~(1u << (bit & 7)));
        if (src[i])
            bytes[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
    }
    for (uint32_t done = 0; done < m;) {
        uint16_t part = static_cast<uint16_t>(std::min<uint32_t>(m - done, 0xFFFF));
        WriteUnits(bytes.data() + done, (a >> 3) + done, part, space);
        done += part;
    }
}

bool ReadSymbolBytes(Chip* chip, bool quiet, uint16_t space, uint32_t count, uint32_t address, uint8_t* dst)
{
    uint32_t last = chip->GetLastAddress(space);
    // In 64 bits: a count larger than the space must not wrap round to a small end.
    uint64_t end = static_cast<uint64_t>(address) + (count ? count - 1 : 0);
    if (address > last || end > last || count > 0xFFFF) {
        if (!quiet) {
            const char* spaceName = chip->GetSpaceName(space);
            DoMessage("m", 6675u, spaceName ? spaceName : "", address, count, last);
        }
        std::memset(dst, 0, static_cast<size_t>(chip->GetUnitSize(space)) * count);
        return false;
    }
    chip->ReadUnits(dst, address, static_cast<uint16_t>(count), space);
    return true;
}

bool Chip::ReadUnitsChecked(bool quiet, uint16_t space, uint16_t count, uint32_t address, uint8_t* dst)
{
    return ReadSymbolBytes(this, quiet, space, count, address, dst);
}
