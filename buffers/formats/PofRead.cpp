// How a POF file is read into a sub-level.
#include "buffers/formats/ByteSource.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/FuseRun.h"
#include "buffers/formats/Pof.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr unsigned kMsgInvalidFormat = 5151; // "Invalid file format"

struct DataPacket {
    uint32_t first = 0;
    uint64_t count = 0;
    uint16_t flags = 0;
};

// Reads count fuses; false when the file ends first. The fuses go to the store in whole runs of
// 64 counted from the packet's first fuse, and the last run at the packet's end: a run that the
// file ends inside is dropped.
bool ReadFuses(ByteSource& src, FormatStore& store, const DataPacket& packet)
{
    if (packet.flags & kPofPacked) {
        // Straight from the read buffer: eight fuses a byte, so a run is eight bytes.
        constexpr size_t kRunBytes = FuseRun::kRunFuses / 8;
        const uint64_t bytes = (packet.count + 7) / 8;
        for (uint64_t done = 0; done < bytes;) {
            const auto want = static_cast<size_t>(std::min<uint64_t>(bytes - done, kRunBytes));
            size_t available = 0;
            const uint8_t* data = src.Peek(want, available);
            if (available < want)
                return false;
            uint64_t take = std::min<uint64_t>(available, bytes - done);
            if (take < bytes - done)
                take = take / kRunBytes * kRunBytes;
            store.WriteFuseBits(data, packet.first + done * 8, std::min(take * 8, packet.count - done * 8));
            src.Skip(static_cast<size_t>(take));
            done += take;
        }
        return true;
    }
    FuseRun run(store, packet.first);
    uint8_t byte = 0;
    for (uint64_t left = packet.count; left > 0; --left) {
        if (!src.Get(byte)) {
            run.StoreWholeRuns();
            return false;
        }
        run.Add(byte != '0');
    }
    run.Flush();
    return true;
}

} // namespace

uint16_t PofCrcUpdate(uint16_t crc, const uint8_t* data, size_t count)
{
    // Table k holds what a byte does to the CRC when k more bytes follow it: sixteen bytes make
    // one step of sixteen lookups, the CRC's two bytes folded into the first two.
    constexpr unsigned kStep = 16;
    static const auto kTables = [] {
        std::array<std::array<uint16_t, 256>, kStep> tables{};
        for (unsigned value = 0; value < 256; ++value) {
            uint16_t c = static_cast<uint16_t>(value);
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
            tables[0][value] = c;
        }
        for (unsigned k = 1; k < kStep; ++k)
            for (unsigned value = 0; value < 256; ++value) {
                const uint16_t c = tables[k - 1][value];
                tables[k][value] = static_cast<uint16_t>((c >> 8) ^ tables[0][c & 0xFF]);
            }
        return tables;
    }();
    const auto& t = kTables;
    size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        const uint8_t* d = data + i;
        const unsigned c = crc ^ (d[0] | d[1] << 8);
        unsigned next = t[kStep - 1][c & 0xFF] ^ t[kStep - 2][c >> 8];
        for (unsigned k = 2; k < kStep; ++k)
            next ^= t[kStep - 1 - k][d[k]];
        crc = static_cast<uint16_t>(next);
    }
    for (; i < count; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ t[0][(crc ^ data[i]) & 0xFF]);
    return crc;
}

bool ReadPofFile(int fd, FormatStore& store, FormatReport& report)
{
    ByteSource src(fd);
    uint8_t header[kPofHeaderBytes] = {};
    if (!src.Read(header, sizeof header) || std::memcmp(header, kPofMagic, sizeof kPofMagic) != 0) {
        report.SetOffset(0);
        report.Fail(kMsgInvalidFormat);
        return false;
    }
    const uint32_t packets = static_cast<uint32_t>(header[8]) | static_cast<uint32_t>(header[9]) << 8 |
                             static_cast<uint32_t>(header[10]) << 16 | static_cast<uint32_t>(header[11]) << 24;

    BitUnitScope bits(store);
    bool filled = false;
    // A tag-6 packet before any other data packet reads packed fuses and fills with 0.
    uint16_t lastFlags = kPofPacked;
    for (uint32_t i = 0; i < packets; ++i) {
        // A count larger than the packets present ends with the file, not after billions of
        // empty packets.
        if (src.Tell() >= src.Size())
            break;
        uint8_t head[kPofPacketHeaderBytes] = {}; // missing bytes read as zeros
        src.Read(head, sizeof head);
        if (src.ReadFailed())
            break;
        const auto tag = static_cast<int16_t>(head[0] | head[1] << 8);
        const uint32_t length = static_cast<uint32_t>(head[2]) | static_cast<uint32_t>(head[3]) << 8 |
                                static_cast<uint32_t>(head[4]) << 16 | static_cast<uint32_t>(head[5]) << 24;
        const uint64_t body = src.Tell();
        if (tag == kPofCrc)
            break;

        DataPacket data;
        bool isData = false;
        bool ok = true;
        switch (tag) {
        case kPofSecurity: { // the security bit
            uint16_t value = 0;
            ok = src.ReadU16(value);
            if (ok)
                store.SetSecurityFuse(value != 0);
            break;
        }
        case kPofFuses16: { // 16-bit first fuse and count; the flags of the data packet before
            uint16_t first = 0, skip = 0, count = 0;
            ok = src.ReadU16(first) && src.ReadU16(skip) && src.ReadU16(count) && src.ReadU16(skip);
            data = {first, count, lastFlags};
            isData = true;
            break;
        }
        case kPofFusesLogical: { // w1 x w2 + w0 first, w2 x w3 x 8 fuses, packed
            uint16_t w[6] = {};
            for (uint16_t& v : w)
                ok = ok && src.ReadU16(v);
            data.first = static_cast<uint32_t>(w[1]) * w[2] + w[0];
            data.count = static_cast<uint64_t>(w[2]) * w[3] * 8;
            // No more fuses than the packet's body carries.
            const uint64_t bodyFuses = length > 12 ? (static_cast<uint64_t>(length) - 12) * 8 : 0;
            data.count = std::min(data.count, bodyFuses);
            data.flags = static_cast<uint16_t>(kPofPacked | (w[5] & kPofFillOnes));
            lastFlags = data.flags;
            isData = true;
            break;
        }
        case kPofFuses32: { // 32-bit first fuse and count, flags
            uint16_t skip = 0;
            uint32_t count = 0;
            ok = src.ReadU32(data.first) && src.ReadU16(skip) && src.ReadU32(count) && src.ReadU16(data.flags);
            data.count = count;
            lastFlags = data.flags;
            isData = true;
            break;
        }
        default: // creator, device and unknown packets
            break;
        }
        if (ok && isData) {
            if (!filled) {
                store.Fill((data.flags & kPofFillOnes) ? 1 : 0);
                filled = true;
            }
            ok = ReadFuses(src, store, data);
        }
        if (!ok) {
            report.SetOffset(src.Tell());
            report.Fail(kMsgReadError);
            return false;
        }
        src.Seek(body + length);
    }
    if (src.ReadFailed()) {
        report.SetOffset(src.Tell());
        report.Fail(kMsgReadError);
        return false;
    }
    return true;
}
