// How a unit range of a sub-level is written as a binary image.
#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/UnitBlocks.h"

bool WriteBinaryFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                     FormatReport& report)
{
    RecordSink sink(path, report);
    if (!sink.IsOpen())
        return false;
    const unsigned unitSize = store.UnitSize();
    ForEachUnitBlock(store, sink, first, last, kBinaryBlockUnits, [&](const uint8_t* data, uint64_t, uint32_t units) {
        sink.Put(reinterpret_cast<const char*>(data), static_cast<size_t>(units) * unitSize);
    });
    return sink.Finish();
}
