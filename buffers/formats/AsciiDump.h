// ASCII dump files: a header, then rows of an address, the units in hexadecimal and their characters.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <cstdint>
#include <string>

class FormatReport;

// Units read from the store per block; rows never span two blocks.
constexpr uint32_t kDumpBlockUnits = 256;
// A row is laid out in a line of this many characters; it ends after its character column.
constexpr size_t kDumpLineWidth = 128;

// One row of count units (at most 16 / unit size) from unit address first: the space letter,
// ":" and the address ("%04X" when wideAddresses is false, else "%08lX"), " %02X", " %04X" or
// " %08lX" per unit, then from 49, 81 or 37 characters after the address one character per
// byte of each unit, its high byte first, a byte below 0x20 as ".". Ends in CR LF; empty for 0 units.
std::string AsciiDumpRow(char spaceLetter, bool wideAddresses, uint32_t first, const uint8_t* units,
                         uint32_t count, unsigned unitSize);

// Writes header, then units first..last as rows of 16 / unit size units in blocks of 256 units
// (the last row of a block may be shorter), through a temporary file that replaces path only
// when every write succeeded (else 5007). Addresses are wide when the store's last address
// passes 0xFFFF.
bool WriteAsciiDump(const std::string& path, FormatStore& store, char spaceLetter, const std::string& header,
                    uint32_t first, uint32_t last, FormatReport& report);
