// The CPU-memory file path: an address range of a processor address space saved as Intel HEX,
// extended Intel HEX, a binary image or an ASCII dump, and a binary image read into a space.
#pragma once

#include <cstdint>
#include <string>

// Format numbers of the CPU-memory save (their own numbering). ORDER CPU-FORMAT
enum CpuSaveFormat : uint16_t {
    kCpuIntelHex = 0,
    kCpuExtIntelHex = 1,
    kCpuBinary = 2,
    kCpuDisassembly = 3, // writes nothing in this edition
    kCpuAsciiDump = 4,
};
constexpr uint16_t kCpuSaveFormats = 5;

// Writes units first..last of the space in the format at fileName (through a temporary file that
// replaces it only when every write succeeded). A format above 4 shows "Save file: invalid file
// format number"; a range outside the space shows 5254; neither, nor the disassembly, touches the
// file. The save hook's value until the chip object installs the buffer save. True when written whole.
bool SaveMemoryToFile(uint16_t format, uint16_t space, const std::string& fileName, uint32_t first, uint32_t last);

// Reads the open file as a binary image into the space from unit address first on, as many whole
// units as fit up to the space's last address. A short read shows 5005 and gives false. Closes fd.
bool ReadCpuBinaryFile(uint32_t first, uint16_t space, int fd);
