// Reading and writing units of an address space: bits packed eight to a byte, partial units.
#include "programmer/Buffer.h"
#include "programmer/ChipZENTA.h"

#include "common/Message.h"
#include "programmer/KernelData.h"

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

} // namespace

void ChipZENTA::ReadUnits(uint8_t* dst, uint32_t a, uint16_t n, uint16_t space)
{
    SubLevel* s = GetSubLevel(this, space);
    if (!s || !dst || n == 0)
        return;
    if (AreaUnit(s->area) == UnitBit) {
        std::vector<uint8_t> bytes = ReadBitBytes(*s, a, n);
        uint32_t o = a & 7;
        for (uint32_t i = o, k = 0; i < o + n; ++i, ++k)
            dst[k] = (bytes[i >> 3] >> (i & 7)) & 1;
        return;
    }
    s->memory->Read(dst, static_cast<uint32_t>(AreaUnitsToBytes(s->area, n)),
                    static_cast<uint32_t>(AreaUnitsToBytes(s->area, a)));
}

void ChipZENTA::WriteUnits(const uint8_t* src, uint32_t a, uint16_t n, uint16_t space)
{
    shortWrite = 0;
    SubLevel* s = GetSubLevel(this, space);
    if (!s || !src || n == 0)
        return;
    if (AreaUnit(s->area) == UnitBit) {
        std::vector<uint8_t> bytes = ReadBitBytes(*s, a, n);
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
        if (s->memory->Write(bytes.data(), m, a >> 3) < m)
            shortWrite = 1;
        return;
    }
    uint32_t count = static_cast<uint32_t>(AreaUnitsToBytes(s->area, n));
    if (s->memory->Write(src, count, static_cast<uint32_t>(AreaUnitsToBytes(s->area, a))) < count)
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
