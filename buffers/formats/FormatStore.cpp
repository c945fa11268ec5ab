// The store's byte-run write, built on its unit operations.
#include "buffers/formats/FormatStore.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The default fuse calls move this many units a call.
constexpr uint32_t kFuseChunk = 4096;

} // namespace

// Splits the run into a partial first unit, whole units and a partial last unit. With 4-byte
// units, 7 bytes at address 6 put 2 bytes into unit 1 from its byte 2, 4 bytes into unit 2 and the
// last byte into unit 3.
bool FormatStore::WriteBytes(const uint8_t* src, uint32_t byteAddress, uint32_t count)
{
    const unsigned size = UnitSize();
    if (size <= 1)
        return count == 0 || WriteUnits(src, byteAddress, count);

    bool whole = true;
    uint32_t unit = byteAddress / size;
    uint32_t lead = byteAddress % size;
    uint8_t patch[4];
    if (lead != 0 && count > 0) {
        // A unit that the run starts inside keeps the bytes before the run.
        uint32_t take = size - lead < count ? size - lead : count;
        // Units can only be written whole, so the old content is read first. A unit past the
        // sub-level reads as zeros, so patch is filled even when the answer is false.
        ReadUnits(patch, unit, 1);
        for (uint32_t i = 0; i < take; ++i)
            patch[lead + i] = src[i];
        // The write stands left of && so that it still runs after an earlier short write.
        whole = WriteUnits(patch, unit, 1) && whole;
        src += take;
        count -= take;
        ++unit;
    }
    uint32_t units = count / size;
    if (units > 0) {
        whole = WriteUnits(src, unit, units) && whole;
        src += static_cast<size_t>(units) * size;
        count -= units * size;
        unit += units;
    }
    if (count > 0) {
        ReadUnits(patch, unit, 1);
        for (uint32_t i = 0; i < count; ++i)
            patch[i] = src[i];
        whole = WriteUnits(patch, unit, 1) && whole;
    }
    return whole;
}

unsigned FormatStore::FillSaveFrames(StoreFrameTable&, bool)
{
    return 0;
}

bool FormatStore::WriteFuseBits(const uint8_t* packed, uint64_t firstFuse, uint64_t count)
{
    const uint64_t last = LastAddress();
    // Fuses wholly past the end count as success, not as a short write. Returning here also keeps
    // the subtraction below from wrapping.
    if (count == 0 || firstFuse > last)
        return true;
    // With last 99 and firstFuse 90, a count of 64 becomes 10.
    count = std::min(count, last - firstFuse + 1);
    const unsigned size = UnitSize();
    std::vector<uint8_t> units(static_cast<size_t>(std::min<uint64_t>(count, kFuseChunk)) * size);
    bool whole = true;
    for (uint64_t done = 0; done < count;) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(count - done, kFuseChunk));
        std::fill(units.begin(), units.end(), 0);
        for (uint32_t i = 0; i < n; ++i) {
            // Bits are counted from firstFuse, not from fuse 0: fuse firstFuse + 10 is bit 2 of
            // packed[1].
            const uint64_t bit = done + i;
            units[static_cast<size_t>(i) * size] = (packed[bit / 8] >> (bit % 8)) & 1;
        }
        whole = WriteUnits(units.data(), static_cast<uint32_t>(firstFuse + done), n) && whole;
        done += n;
    }
    return whole;
}

bool FormatStore::ReadFuseBits(uint8_t* packed, uint64_t firstFuse, uint64_t count)
{
    // The loop only sets bits, so the zeros must be there first; they also stay for the bits past
    // count and after an early break.
    std::memset(packed, 0, static_cast<size_t>((count + 7) / 8));
    const unsigned size = UnitSize();
    std::vector<uint8_t> units(static_cast<size_t>(std::min<uint64_t>(count, kFuseChunk)) * size);
    bool whole = true;
    for (uint64_t done = 0; done < count;) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(count - done, kFuseChunk));
        const uint64_t unit = firstFuse + done;
        // Past the 32-bit unit addresses nothing is stored: those fuses stay 0.
        if (unit > UINT32_MAX) {
            whole = false;
            break;
        }
        whole = ReadUnits(units.data(), static_cast<uint32_t>(unit), n) && whole;
        for (uint32_t i = 0; i < n; ++i) {
            // A set bit in any byte of the unit makes the fuse 1, so a word with bytes 00 01 reads
            // as 1.
            uint8_t any = 0;
            for (unsigned b = 0; b < size; ++b)
                any |= units[static_cast<size_t>(i) * size + b];
            const uint64_t bit = done + i;
            packed[bit / 8] = static_cast<uint8_t>(packed[bit / 8] | (any != 0) << (bit % 8));
        }
        done += n;
    }
    return whole;
}
