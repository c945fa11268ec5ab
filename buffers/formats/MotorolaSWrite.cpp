// How a unit range of a sub-level is written as a Motorola S-record file.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MotorolaS.h"
#include "buffers/formats/TextRecords.h"
#include "buffers/formats/UnitBlocks.h"

#include <algorithm>
#include <memory>

namespace {

// "S3" + count + 8 address digits + 255 data bytes + checksum + CR LF
constexpr size_t kLineMax = 2 + 2 + 8 + 2 * 255 + 2 + 2;

class SRecordWriter {
public:
    SRecordWriter(RecordSink& sink, unsigned addressBits) : sink_(sink), addressBytes_(addressBits / 8) {}

    // One S1, S2 or S3 record; more when the data do not fit one record.
    void Write(const uint8_t* data, unsigned unitSize, uint32_t units, uint32_t unitAddress)
    {
        uint64_t left = static_cast<uint64_t>(units) * unitSize;
        uint32_t byteAddress = static_cast<uint32_t>(static_cast<uint64_t>(unitAddress) * unitSize);
        const uint32_t most = (255 - addressBytes_ - 1) / unitSize * unitSize;
        while (left > 0) {
            uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(left, most));
            Line(data, count, byteAddress);
            data += count;
            byteAddress += count;
            left -= count;
        }
    }

private:
    void Line(const uint8_t* data, uint32_t count, uint32_t address)
    {
        char* out = sink_.Reserve(kLineMax);
        char* p = out;
        *p++ = 'S';
        *p++ = static_cast<char>('1' + addressBytes_ - 2);
        uint8_t length = static_cast<uint8_t>(count + addressBytes_ + 1);
        p = PutHexPair(p, length);
        unsigned sum = length;
        for (unsigned i = addressBytes_; i-- > 0;) {
            uint8_t b = static_cast<uint8_t>(address >> (8 * i));
            p = PutHexPair(p, b);
            sum += b;
        }
        for (uint32_t i = 0; i < count; ++i) {
            p = PutHexPair(p, data[i]);
            sum += data[i];
        }
        p = PutHexPair(p, static_cast<uint8_t>(0xFF - (sum & 0xFF)));
        *p++ = '\r';
        *p++ = '\n';
        sink_.Advance(static_cast<size_t>(p - out));
    }

    RecordSink& sink_;
    unsigned addressBytes_;
};

} // namespace

bool WriteMotorolaSFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                        FormatReport& report)
{
    RecordSink sink(path, report);
    if (!sink.IsOpen())
        return false;
    const unsigned unitSize = store.UnitSize();

    // The frames are asked for first so that the record kind, which holds for the whole
    // file, also covers their addresses.
    auto frames = std::make_unique<StoreFrameTable>();
    unsigned frameCount = std::min<unsigned>(store.FillSaveFrames(*frames, false), frames->size());
    uint64_t top = static_cast<uint64_t>(last) * unitSize;
    for (unsigned i = 0; i < frameCount; ++i) {
        StoreFrame& frame = (*frames)[i];
        frame.units = static_cast<uint16_t>(std::min<uint32_t>(frame.units, StoreFrame::kDataBytes / unitSize));
        if (frame.units > 0)
            top = std::max(top, (static_cast<uint64_t>(frame.unitAddress) + frame.units - 1) * unitSize);
    }
    const unsigned bits = top <= 0xFFFF ? 16 : top <= 0xFFFFFF ? 24 : 32;

    sink.Put("S0030000FC\r\n");
    SRecordWriter records(sink, bits);
    const uint32_t blockUnits = kSRecordUnits * 4096;
    ForEachUnitBlock(store, sink, first, last, blockUnits, [&](const uint8_t* data, uint64_t unit, uint32_t units) {
        for (uint32_t done = 0; done < units; done += kSRecordUnits) {
            uint32_t n = std::min(kSRecordUnits, units - done);
            records.Write(data + static_cast<size_t>(done) * unitSize, unitSize, n, static_cast<uint32_t>(unit + done));
        }
    });
    for (unsigned i = 0; i < frameCount; ++i) {
        const StoreFrame& frame = (*frames)[i];
        records.Write(frame.data.data(), unitSize, frame.units, frame.unitAddress);
    }

    // The end record is the last line and has no line end.
    sink.Put(bits == 16 ? "S9030000FC" : bits == 24 ? "S804000000FB" : "S70500000000FA");
    return sink.Finish();
}
