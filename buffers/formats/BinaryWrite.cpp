// How a unit range of a sub-level is written as a binary image.
#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/TextRecords.h"

#include <algorithm>
#include <vector>

bool WriteBinaryFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                     FormatReport& report)
{
    RecordSink sink(path, report);
    if (!sink.IsOpen())
        return false;
    const unsigned unitSize = store.UnitSize();
    uint64_t total = last >= first ? static_cast<uint64_t>(last) - first + 1 : 0;
    std::vector<uint8_t> block(static_cast<size_t>(kBinaryBlockUnits) * unitSize);
    uint64_t unit = first;
    while (total > 0 && !sink.Failed()) {
        uint32_t units = static_cast<uint32_t>(std::min<uint64_t>(total, kBinaryBlockUnits));
        store.ReadUnits(block.data(), static_cast<uint32_t>(unit), units);
        sink.Put(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(units) * unitSize);
        unit += units;
        total -= units;
    }
    return sink.Finish();
}
