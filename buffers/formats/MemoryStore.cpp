// A sub-level in a byte vector, with bit areas packed eight bits to a byte.
#include "buffers/formats/MemoryStore.h"

#include "buffers/formats/FuseBits.h"

#include <algorithm>
#include <cstring>

namespace {

// A bit area counts as 1 because callers' buffers carry one byte per fuse, although memory_ packs
// eight fuses into each byte.
unsigned UnitSizeOf(MemoryStore::Area area)
{
    return area == MemoryStore::Area::Word ? 2 : area == MemoryStore::Area::DoubleWord ? 4 : 1;
}

} // namespace

// For a bit area any nonzero blank becomes 0xFF, so every fuse starts as 1; other areas repeat the
// blank byte as given.
MemoryStore::MemoryStore(size_t bytes, Area area, uint8_t blank)
    : area_(area), keptArea_(area), unitSize_(UnitSizeOf(area)), blank_(blank),
      memory_(bytes, area == Area::Bit && blank ? 0xFF : blank)
{
}

uint32_t MemoryStore::LastAddress() const
{
    return static_cast<uint32_t>(UnitCount() - 1);
}

void MemoryStore::Fill(uint32_t value)
{
    if (area_ == Area::Bit) {
        std::fill(memory_.begin(), memory_.end(), value ? 0xFF : 0);
        return;
    }
    // Units are laid out low byte first: 0x1234 in a word area gives 0x34, 0x12, 0x34 and so on.
    for (size_t i = 0; i < memory_.size(); ++i)
        memory_[i] = static_cast<uint8_t>(value >> (8 * (i % unitSize_)));
}

// Changes only how memory_ is addressed, not its contents. Calls don't nest: a second one before
// RestoreUnit would save Bit as the area to return to.
void MemoryStore::UseBitUnits()
{
    keptArea_ = area_;
    area_ = Area::Bit;
    unitSize_ = 1;
}

void MemoryStore::RestoreUnit()
{
    area_ = keptArea_;
    unitSize_ = UnitSizeOf(area_);
}

// Counts in unitSize_ steps even for a bit area: with 16 bytes of bits this gives 15, where
// LastAddress gives 127.
uint32_t MemoryStore::LastUnit() const
{
    return static_cast<uint32_t>(memory_.size() / unitSize_ - 1);
}

uint64_t MemoryStore::UnitCount() const
{
    return area_ == Area::Bit ? memory_.size() * 8 : memory_.size() / unitSize_;
}

bool MemoryStore::ReadUnits(uint8_t* dest, uint32_t unitAddress, uint32_t count)
{
    uint64_t total = UnitCount();
    // The start is tested first so that the subtraction can't wrap. With 128 fuses, address 120
    // and count 16 leave 8 inside.
    uint64_t inside = unitAddress >= total ? 0 : std::min<uint64_t>(count, total - unitAddress);
    if (area_ == Area::Bit) {
        for (uint64_t i = 0; i < inside; ++i) {
            uint64_t bit = unitAddress + i;
            dest[i] = (memory_[bit / 8] >> (bit % 8)) & 1;
        }
    } else if (inside > 0) {
        std::memcpy(dest, memory_.data() + static_cast<size_t>(unitAddress) * unitSize_,
                    static_cast<size_t>(inside) * unitSize_);
    }
    // Units past the end read as 0, which WritePrgRecords counts on when FFFE and FFFF lie
    // outside.
    std::memset(dest + inside * unitSize_, 0, static_cast<size_t>(count - inside) * unitSize_);
    return inside == count;
}

// Units past the end are dropped; those inside are still stored when the result is false.
bool MemoryStore::WriteUnits(const uint8_t* src, uint32_t unitAddress, uint32_t count)
{
    // Logs the range as requested, before clipping, whereas WriteFuseBits logs only what fits.
    if (logWrites)
        writes.push_back({unitAddress, count});
    uint64_t total = UnitCount();
    uint64_t inside = unitAddress >= total ? 0 : std::min<uint64_t>(count, total - unitAddress);
    if (area_ == Area::Bit) {
        uint64_t i = 0;
        const auto one = [&](uint64_t bit, bool set) {
            const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
            memory_[bit / 8] = static_cast<uint8_t>(set ? memory_[bit / 8] | mask : memory_[bit / 8] & ~mask);
        };
        // Single fuses up to a byte boundary, so the next loop can replace whole bytes. Fuses 5 to
        // 24 go as three singles, two bytes and one single.
        for (; i < inside && (unitAddress + i) % 8 != 0; ++i)
            one(unitAddress + i, src[i] != 0);
        // Whole bytes at once: eight units make one byte, the first in bit 0.
        for (; i + 8 <= inside; i += 8) {
            uint8_t byte = 0;
            for (unsigned k = 0; k < 8; ++k)
                byte = static_cast<uint8_t>(byte | (src[i + k] != 0) << k);
            memory_[(unitAddress + i) / 8] = byte;
        }
        for (; i < inside; ++i)
            one(unitAddress + i, src[i] != 0);
    } else if (inside > 0) {
        std::memcpy(memory_.data() + static_cast<size_t>(unitAddress) * unitSize_, src,
                    static_cast<size_t>(inside) * unitSize_);
    }
    return inside == count;
}

// Unlike WriteUnits, this returns true for a bit area even when fuses past the end were dropped.
bool MemoryStore::WriteFuseBits(const uint8_t* packed, uint64_t firstFuse, uint64_t count)
{
    if (area_ != Area::Bit)
        return FormatStore::WriteFuseBits(packed, firstFuse, count);
    const uint64_t total = UnitCount();
    const uint64_t inside = firstFuse >= total ? 0 : std::min<uint64_t>(count, total - firstFuse);
    if (inside == 0)
        return true;
    if (logWrites)
        writes.push_back({static_cast<uint32_t>(firstFuse), static_cast<uint32_t>(inside)});
    CopyBits(memory_.data(), firstFuse, packed, 0, inside);
    return true;
}

bool MemoryStore::ReadFuseBits(uint8_t* packed, uint64_t firstFuse, uint64_t count)
{
    if (area_ != Area::Bit)
        return FormatStore::ReadFuseBits(packed, firstFuse, count);
    const uint64_t total = UnitCount();
    const uint64_t inside = firstFuse >= total ? 0 : std::min<uint64_t>(count, total - firstFuse);
    // What the copy leaves alone is 0: the bytes past the fuses inside, and the bits past them.
    const size_t insideBytes = static_cast<size_t>((inside + 7) / 8);
    std::memset(packed + insideBytes, 0, static_cast<size_t>((count + 7) / 8) - insideBytes);
    // Must come before the copy, which then fills the low bits. With 10 of 20 fuses inside, the
    // memset clears byte 2 and this clears byte 1.
    if (inside % 8 != 0)
        packed[inside / 8] = 0;
    CopyBits(packed, 0, memory_.data(), firstFuse, inside);
    return inside == count;
}

// The result is reportedFrames, independent of how many entries were copied, so a caller has to
// limit it to the table size as WriteIntelHexFile does.
unsigned MemoryStore::FillSaveFrames(StoreFrameTable& table, bool bindAreas)
{
    ++frameRequests;
    lastBindAreas = bindAreas;
    for (size_t i = 0; i < frames.size() && i < table.size(); ++i)
        table[i] = frames[i];
    return reportedFrames;
}
