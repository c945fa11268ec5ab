// How a fuse range of a sub-level is written as a POF file.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/Pof.h"
#include "buffers/formats/TextRecords.h"

#include "common/Format.h"

#include <algorithm>
#include <vector>

namespace {

// Every byte written goes into the running CRC, in the order written.
class PofSink {
public:
    PofSink(const std::string& path, FormatReport& report) : sink_(path, report) {}

    bool IsOpen() const { return sink_.IsOpen(); }
    void Put(const void* data, size_t count)
    {
        Crc(data, count);
        sink_.Put(static_cast<const char*>(data), count);
    }
    // Bytes that count in the CRC where the file holds others (the packet count, written back).
    void Crc(const void* data, size_t count) { crc_ = PofCrcUpdate(crc_, static_cast<const uint8_t*>(data), count); }
    // Bytes that the file holds without counting in the CRC (the CRC itself).
    void PutRaw(const void* data, size_t count) { sink_.Put(static_cast<const char*>(data), count); }
    void U16(uint16_t v)
    {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        Put(b, 2);
    }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
        Put(b, 4);
    }
    void PacketHeader(int16_t tag, uint32_t length)
    {
        U16(static_cast<uint16_t>(tag));
        U32(length);
    }
    void TextPacket(int16_t tag, const std::string& text)
    {
        PacketHeader(tag, static_cast<uint32_t>(text.size() + 1));
        Put(text.c_str(), text.size() + 1);
    }
    uint16_t Crc() const { return crc_; }
    RecordSink& Records() { return sink_; }

private:
    RecordSink sink_;
    uint16_t crc_ = 0xFFFF;
};

} // namespace

bool WritePofFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last, FormatReport& report)
{
    const StoreDescription names = store.Describe();
    PofSink out(path, report);
    if (!out.IsOpen())
        return false;
    // The range names units; the file names the bits that make them up, as the reader takes them.
    const uint64_t units = static_cast<uint64_t>(store.LastAddress()) + 1;
    BitUnitScope bits(store);
    const uint64_t unitBits = (static_cast<uint64_t>(store.LastAddress()) + 1) / units;
    const uint64_t firstFuse64 = first * unitBits;
    const uint64_t lastFuse64 = (static_cast<uint64_t>(last) + 1) * unitBits - 1;

    // The header holds the final count of packets; the CRC takes it as the provisional 0 here
    // and as the final count where it is written back, after the data. Only a set security fuse
    // adds its packet: every other file stays as it always was.
    const bool security = store.SecurityFuse();
    const uint8_t magic[8] = {'P', 'O', 'F', 0, 0, 0, 0, 0};
    out.Put(magic, sizeof magic);
    const uint8_t zeroCount[4] = {0, 0, 0, 0};
    const uint8_t finalCount[4] = {static_cast<uint8_t>(security ? 5 : 4), 0, 0, 0};
    out.Crc(zeroCount, 4);
    out.PutRaw(finalCount, 4);

    std::string creator = Format("%s Version %s", names.programName, names.version);
    if (creator.size() > 255)
        creator.resize(255);
    out.TextPacket(kPofCreator, creator);
    out.TextPacket(kPofDevice, names.device);
    if (security) {
        out.PacketHeader(kPofSecurity, 2);
        out.U16(1);
    }

    const uint16_t fill = store.BlankValue() != 0 ? kPofFillOnes : 0;
    const uint64_t fuses = lastFuse64 >= firstFuse64 ? lastFuse64 - firstFuse64 + 1 : 0;
    // The packet's counts are 32 bits wide: a range beyond them is cut there.
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(fuses, 0xFFFFFFF8u));
    const uint32_t dataBytes = (count + 7) / 8;
    out.PacketHeader(kPofFuses32, dataBytes + 12);
    out.U32(static_cast<uint32_t>(firstFuse64));
    out.U16(10);
    out.U32(count);
    out.U16(static_cast<uint16_t>(kPofPacked | fill));

    // Blocks of fuses packed eight a byte with the first in bit 0, the last byte holding the
    // remaining fuses in its low bits.
    std::vector<uint8_t> packed(kPofBlockFuses / 8);
    for (uint64_t done = 0; done < count && !out.Records().Failed();) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(count - done, kPofBlockFuses));
        store.ReadFuseBits(packed.data(), firstFuse64 + done, n);
        out.Put(packed.data(), (n + 7) / 8);
        done += n;
    }

    out.Crc(finalCount, 4);
    out.PacketHeader(kPofCrc, 2);
    const uint16_t crc = out.Crc();
    const uint8_t crcBytes[2] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)};
    out.PutRaw(crcBytes, 2);
    return out.Records().Finish();
}
