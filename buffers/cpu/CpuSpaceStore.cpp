// The chip's unit operations of one address space, seen as a data-file store.
#include "buffers/cpu/CpuSpaceStore.h"

#include "programmer/Chip.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest run a 16-bit count carries, kept a multiple of every unit size.
constexpr uint32_t kRunUnits = 0x8000;

} // namespace

CpuSpaceStore::CpuSpaceStore(Chip* chip, uint16_t space) : chip_(chip), space_(space) {}

unsigned CpuSpaceStore::UnitSize() const
{
    // With no chip, or for a width other than 2 and 4, a unit counts as one byte, so the byte
    // sizes computed from this value are never zero.
    const unsigned size = chip_ ? chip_->GetUnitSize(space_) : 1;
    return size == 2 || size == 4 ? size : 1;
}

uint32_t CpuSpaceStore::LastUnit() const
{
    return chip_ ? chip_->GetLastAddress(space_) : 0;
}

bool CpuSpaceStore::ReadUnits(uint8_t* dest, uint32_t unitAddress, uint32_t count)
{
    const unsigned size = UnitSize();
    // The whole destination is cleared first, so units past the end of the space, or all of them
    // without a chip, read as zero.
    std::memset(dest, 0, static_cast<size_t>(count) * size);
    const uint64_t last = LastUnit();
    if (!chip_ || unitAddress > last)
        return count == 0;
    // Worked out in 64 bits, since a space ending at 0xFFFFFFFF holds 0x100000000 units from
    // address 0. With last 0xFF, address 0xF0 and count 0x20, 0x10 units are read and the result
    // is false.
    const auto inside = static_cast<uint32_t>(std::min<uint64_t>(count, last - unitAddress + 1));
    for (uint32_t done = 0; done < inside;) {
        const uint32_t n = std::min(inside - done, kRunUnits);
        chip_->ReadUnits(dest + static_cast<size_t>(done) * size, unitAddress + done, static_cast<uint16_t>(n), space_);
        done += n;
    }
    return inside == count;
}

bool CpuSpaceStore::WriteUnits(const uint8_t* src, uint32_t unitAddress, uint32_t count)
{
    const uint64_t last = LastUnit();
    if (!chip_ || unitAddress > last)
        return count == 0;
    const auto inside = static_cast<uint32_t>(std::min<uint64_t>(count, last - unitAddress + 1));
    const unsigned size = UnitSize();
    bool whole = inside == count;
    for (uint32_t done = 0; done < inside;) {
        const uint32_t n = std::min(inside - done, kRunUnits);
        // Cleared before each run and tested after it. A short run makes the result false, but the
        // later runs are still written.
        chip_->shortWrite = 0;
        chip_->WriteUnits(src + static_cast<size_t>(done) * size, unitAddress + done, static_cast<uint16_t>(n), space_);
        whole = whole && chip_->shortWrite == 0;
        done += n;
    }
    return whole;
}
