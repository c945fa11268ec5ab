// How a unit range of a sub-level is written as an Intel HEX (or PRG) file.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/IntelHex.h"
#include "buffers/formats/TextRecords.h"
#include "buffers/formats/UnitBlocks.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kRecordMaxBytes = 255;
// ":" + count + address + type + 255 data bytes + checksum + CR LF
constexpr size_t kLineMax = 1 + 2 + 4 + 2 + 2 * kRecordMaxBytes + 2 + 2;

void WriteSimpleRecord(RecordSink& sink, uint8_t type, uint16_t address, const uint8_t* data, uint32_t count)
{
    char* out = sink.Reserve(kLineMax);
    char* p = out;
    *p++ = ':';
    p = PutHexPair(p, static_cast<uint8_t>(count));
    p = PutHexPair(p, static_cast<uint8_t>(address >> 8));
    p = PutHexPair(p, static_cast<uint8_t>(address));
    p = PutHexPair(p, type);
    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    for (uint32_t i = 0; i < count; ++i) {
        p = PutHexPair(p, data[i]);
        sum += data[i];
    }
    p = PutHexPair(p, static_cast<uint8_t>(0x100 - (sum & 0xFF)));
    *p++ = '\r';
    *p++ = '\n';
    sink.Advance(static_cast<size_t>(p - out));
}

// The PRG records: the bytes at FFFE and FFFF, before any other record.
void WritePrgRecords(RecordSink& sink, FormatStore& store)
{
    std::vector<uint8_t> units(2 * store.UnitSize());
    // Units that the sub-level does not have read as 0.
    store.ReadUnits(units.data(), 0xFFFE, 2);
    WriteSimpleRecord(sink, kHexData, 0xFFFE, &units[0], 1);
    WriteSimpleRecord(sink, kHexData, 0xFFFF, &units[1], 1);
}

} // namespace

HexRecordWriter::HexRecordWriter(RecordSink& sink, bool extended)
    : sink_(sink), upper_(extended ? -1 : 0)
{
}

void HexRecordWriter::WriteLine(const uint8_t* data, uint32_t count, uint32_t byteAddress)
{
    // A standard file needs no address record below 64 KB; above it (a driver frame can lie
    // there) it gets one all the same, so that no byte lands at the wrong address.
    int64_t upper = byteAddress >> 16;
    if (upper != upper_) {
        upper_ = upper;
        uint8_t value[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
        WriteSimpleRecord(sink_, kHexLinearBase, 0, value, 2);
    }
    WriteSimpleRecord(sink_, kHexData, static_cast<uint16_t>(byteAddress), data, count);
}

void HexRecordWriter::WriteRecord(unsigned unitSize, uint32_t units, const uint8_t* data, uint32_t byteAddress)
{
    uint64_t left = static_cast<uint64_t>(units) * unitSize;
    // One record holds at most 255 bytes: a longer driver frame goes in whole-unit pieces.
    const uint32_t most = kRecordMaxBytes / unitSize * unitSize;
    while (left > 0) {
        uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(left, most));
        uint64_t toBoundary = 0x10000 - (byteAddress & 0xFFFF);
        if (count > toBoundary) {
            // The part below the 64 KB boundary, then the rest from the boundary.
            WriteLine(data, static_cast<uint32_t>(toBoundary), byteAddress);
            WriteLine(data + toBoundary, count - static_cast<uint32_t>(toBoundary),
                      byteAddress + static_cast<uint32_t>(toBoundary));
        } else {
            WriteLine(data, count, byteAddress);
        }
        data += count;
        byteAddress += count;
        left -= count;
    }
}

bool WriteIntelHexFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                       HexWriteMode mode, FormatReport& report)
{
    RecordSink sink(path, report);
    if (!sink.IsOpen())
        return false;
    if (mode.prg)
        WritePrgRecords(sink, store);

    const unsigned unitSize = store.UnitSize();
    HexRecordWriter records(sink, mode.extended);
    ForEachUnitBlock(store, sink, first, last, kHexBlockUnits, [&](const uint8_t* data, uint64_t unit, uint32_t units) {
        for (uint32_t done = 0; done < units; done += kHexRecordUnits) {
            uint32_t n = std::min(kHexRecordUnits, units - done);
            records.WriteRecord(unitSize, n, data + static_cast<size_t>(done) * unitSize,
                                static_cast<uint32_t>((unit + done) * unitSize));
        }
    });

    // The driver's frames follow as further data records.
    auto frames = std::make_unique<StoreFrameTable>();
    unsigned count = std::min<unsigned>(store.FillSaveFrames(*frames, true), frames->size());
    for (unsigned i = 0; i < count; ++i) {
        const StoreFrame& frame = (*frames)[i];
        uint32_t units = std::min<uint32_t>(frame.units, StoreFrame::kDataBytes / unitSize);
        records.WriteRecord(unitSize, units, frame.data.data(),
                            static_cast<uint32_t>(static_cast<uint64_t>(frame.unitAddress) * unitSize));
    }

    sink.Put(":00000001FF\r\n");
    return sink.Finish();
}
