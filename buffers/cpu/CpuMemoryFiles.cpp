// The CPU-memory save dispatcher and binary reader.
#include "buffers/cpu/CpuMemoryFiles.h"

#include "buffers/cpu/CpuSpaceStore.h"
#include "buffers/formats/AsciiDump.h"
#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/IntelHex.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "common/TraceLog.h"
#include "programmer/Chip.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kMsgAddressOutOfRange = 5254; // "Address %8lXH is out of range (%lXH...%lXH)"
constexpr uint32_t kReadChunk = 32768;           // a multiple of every unit size

} // namespace

// Checks the format and the range before any writer runs, so a refused call does not touch the
// file. Both addresses are inclusive units of the space.
bool SaveMemoryToFile(uint16_t format, uint16_t space, const std::string& fileName, uint32_t first, uint32_t last)
{
    if (format >= kCpuSaveFormats) {
        DoMessage("s", "Save file: invalid file format number");
        return false;
    }
    Chip* chip = TheChip();
    CpuSpaceStore store(chip, space);
    const uint32_t top = store.LastUnit();
    if (!chip || first > last || last > top) {
        // Names the address at fault: with a top of 0xFFFF, 0x100 to 0x10000 reports 0x10000,
        // while the reversed range 0x200 to 0x100 reports 0x200.
        DoMessage("m", kMsgAddressOutOfRange, last > top ? last : first, 0u, top);
        return false;
    }
    FormatReport report(fileName);
    const std::string path = ResolvePath(fileName);
    switch (format) {
    case kCpuIntelHex:
    case kCpuExtIntelHex:
        // Both HEX formats share one writer; only the first mode flag differs.
        return WriteIntelHexFile(path, store, first, last, HexWriteMode{format == kCpuExtIntelHex, false}, report);
    case kCpuBinary:
        return WriteBinaryFile(path, store, first, last, report);
    case kCpuDisassembly: // no disassembler in this edition
        return true;
    default:
        return WriteAsciiDump(path, store, chip->GetSpaceLetter(space), LogHeaderText("ASCII Dump"), first, last,
                              report);
    }
}

// Takes over fd and closes it on success and on failure, so the caller must not close it again.
bool ReadCpuBinaryFile(uint32_t first, uint16_t space, int fd)
{
    CpuSpaceStore store(TheChip(), space);
    const unsigned unitSize = store.UnitSize();
    struct stat info{};
    uint64_t length = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    // Only the room from the first unit to the space's last address is read.
    const uint64_t last = store.LastUnit();
    // Computed in 64 bits: units 0 to 0xFFFFFFFF make 2^32, which would wrap to 0 in 32 bits.
    const uint64_t room = first <= last ? (last - first + 1) * unitSize : 0;
    // Rounds down to whole units: 7 bytes with 2-byte units give 6.
    length = std::min(length, room) / unitSize * unitSize;
    std::vector<uint8_t> chunk(kReadChunk);
    uint64_t unit = first;
    for (uint64_t done = 0; done < length;) {
        const auto want = static_cast<size_t>(std::min<uint64_t>(length - done, kReadChunk));
        size_t got = 0;
        // A read may return fewer bytes than asked, so it repeats until the chunk is full.
        while (got < want) {
            const ssize_t n = ::read(fd, chunk.data() + got, want - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        // Reached on a read error or an early end of file. Chunks already stored stay in memory.
        if (got < want) {
            ::close(fd);
            FormatReport report;
            report.SetOffset(done + got);
            report.Fail(kMsgReadError);
            return false;
        }
        const auto units = static_cast<uint32_t>(want / unitSize);
        // Both length and chunk size are multiples of the unit size, so no unit is split between
        // chunks.
        store.WriteUnits(chunk.data(), static_cast<uint32_t>(unit), units);
        unit += units;
        done += want;
    }
    ::close(fd);
    return true;
}
