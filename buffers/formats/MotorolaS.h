// Motorola S-record files: the record layout that the reader and the writer share.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <cstdint>
#include <string>

class FormatReport;

// "S" type(1) count(2) address(4, 6 or 8) data checksum(2); count = address bytes + data + 1.
constexpr size_t kSCountPos = 2;
constexpr size_t kSAddressPos = 4;
constexpr uint32_t kSFlushAt = 0xF00;
constexpr size_t kSStageBytes = 4096;
constexpr uint32_t kSRecordUnits = 16;

// Address bytes of a record type, or 0 for a type that the reader refuses.
inline unsigned SAddressBytes(char type)
{
    switch (type) {
    case '0': case '1': case '5': case '9':
        return 2;
    case '2': case '8':
        return 3;
    case '3': case '7':
        return 4;
    default:
        return 0;
    }
}

// Reads an S-record file into the store, adding loadOffset to every address. Shows 5003 or
// 5004 and stops at a bad record, and 5003 when the file ends without an end record; bytes
// still staged are then dropped. A data block that runs past the end of the sub-level ends
// the read silently. True unless a message was shown. Closes the handle.
bool ReadMotorolaSFile(int fd, FormatStore& store, FormatReport& report, uint32_t loadOffset = 0);

// Writes units first..last, then the driver's save frames, as an S-record file at path
// (through a temporary file beside it). True when the file was written whole.
bool WriteMotorolaSFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                        FormatReport& report);
