// Which reader or writer serves a data-file format number.
#pragma once

#include "buffers/formats/DataFormat.h"
#include "buffers/formats/FormatStore.h"

#include <cstdint>
#include <string>

class FormatReport;

enum class FormatOutcome {
    Done,       // the file was read or written whole
    Failed,     // the reader or writer stopped and showed its message
    Abandoned,  // the reader gave the whole load up: nothing after the read is to run
    NotHandled, // no reader or writer here for the number; the handle stays open
};

// Formats 0 and 5 (Intel HEX, PRG), 1 (binary image, from binaryStart), 2 (Motorola S), 3 (POF),
// 4 (JEDEC) and 6 (Holtek OTP); the formats that name addresses (not binary, POF, JEDEC) add
// loadOffset to each. Closes the handle it reads.
FormatOutcome ReadDataFile(uint16_t format, int fd, FormatStore& store, FormatReport& report,
                           uint32_t binaryStart, uint32_t loadOffset);

// Formats 0 and 5 get extended linear address records when the last unit's byte address
// passes 0xFFFF, and format 5 the PRG records first; 1 to 4 as their writers do; 6 has no writer.
FormatOutcome WriteDataFile(uint16_t format, const std::string& path, FormatStore& store, uint32_t first,
                            uint32_t last, FormatReport& report);
