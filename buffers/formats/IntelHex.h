// Intel HEX and PRG files: the record layout that the reader and the writers share.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <cstdint>
#include <string>

class FormatReport;
class RecordSink;

// Record types.
enum : uint8_t {
    kHexData = 0x00,
    kHexEnd = 0x01,
    kHexSegmentBase = 0x02,
    kHexSegmentStart = 0x03,
    kHexLinearBase = 0x04,
    kHexLinearStart = 0x05,
};

// ":" count(2) address(4) type(2) data(2n) checksum(2)
constexpr size_t kHexDataPos = 9;
// The reader hands its staged bytes to the store once this many are waiting.
constexpr uint32_t kHexFlushAt = 0xF00;
constexpr size_t kHexStageBytes = 4096;
// Units read from the store per block, and per data record.
constexpr uint32_t kHexBlockUnits = 4096;
constexpr uint32_t kHexRecordUnits = 16;

// Reads an Intel HEX (or PRG) file into the store, adding loadOffset to every address. Shows
// 5003 or 5004 and stops at a bad record (bytes still staged are dropped); a failed read shows
// 5005. True when the file ended normally. Closes the handle.
bool ReadIntelHexFile(int fd, FormatStore& store, FormatReport& report, uint32_t loadOffset = 0);

struct HexWriteMode {
    bool extended = false; // extended linear address records from the first data record on
    bool prg = false;      // the records at FFFE and FFFF first
};

// Writes units first..last, then the driver's save frames, as an Intel HEX file at path
// (through a temporary file beside it). True when the file was written whole.
bool WriteIntelHexFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                       HexWriteMode mode, FormatReport& report);

// Writes data records with the extended linear address records that they need.
class HexRecordWriter {
public:
    HexRecordWriter(RecordSink& sink, bool extended);

    // One data record of units × unitSize bytes at a byte address: two when it crosses a
    // multiple of 64 KB, more when it holds more than 255 bytes.
    void WriteRecord(unsigned unitSize, uint32_t units, const uint8_t* data, uint32_t byteAddress);

private:
    void WriteLine(const uint8_t* data, uint32_t count, uint32_t byteAddress);

    RecordSink& sink_;
    // Upper 16 bits of the last extended linear address written; -1 before the first.
    int64_t upper_;
};
