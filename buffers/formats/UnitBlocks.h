// UnitBlocks: how a writer walks a unit range of the sub-level, one read block at a time.
#pragma once

#include "buffers/formats/FormatStore.h"
#include "buffers/formats/TextRecords.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Reads units first..last in blocks of at most blockUnits and hands each on as
// each(data, firstUnit, units); it stops early once the sink has failed. A range whose last
// unit lies before its first is empty.
template <typename Each>
void ForEachUnitBlock(FormatStore& store, const RecordSink& sink, uint32_t first, uint32_t last,
                      uint32_t blockUnits, Each each)
{
    const unsigned unitSize = store.UnitSize();
    uint64_t total = last >= first ? static_cast<uint64_t>(last) - first + 1 : 0;
    std::vector<uint8_t> block(static_cast<size_t>(blockUnits) * unitSize);
    uint64_t unit = first;
    while (total > 0 && !sink.Failed()) {
        uint32_t units = static_cast<uint32_t>(std::min<uint64_t>(total, blockUnits));
        store.ReadUnits(block.data(), static_cast<uint32_t>(unit), units);
        each(static_cast<const uint8_t*>(block.data()), unit, units);
        unit += units;
        total -= units;
    }
}
