// The store's byte-run write, built on its unit operations.
#include "buffers/formats/FormatStore.h"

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
        ReadUnits(patch, unit, 1);
        for (uint32_t i = 0; i < take; ++i)
            patch[lead + i] = src[i];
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
