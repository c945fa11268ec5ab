// POF files: fuse maps of programmable logic as tagged packets after a 12-byte header.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <cstdint>
#include <string>

class FormatReport;

// The file header: "POF", a NUL, four unused bytes, the packet count; all numbers little-endian.
constexpr char kPofMagic[4] = {'P', 'O', 'F', 0};
constexpr uint32_t kPofHeaderBytes = 12;
constexpr uint32_t kPofPacketHeaderBytes = 6; // i16 tag, u32 body length

// Packet tags. ORDER POF-TAGS
enum PofTag : int16_t {
    kPofCreator = 1,  // creator text with its NUL
    kPofDevice = 2,   // device name with its NUL
    kPofSecurity = 5, // u16 security bit
    kPofFuses16 = 6,  // u16 first fuse, u16 count (8-byte head), then fuse data
    kPofFusesLogical = 7, // six u16 values (12-byte head), then packed fuse data
    kPofCrc = 8,      // u16 CRC: the last packet
    kPofFuses32 = 17, // u32 first fuse, u16 10, u32 count, u16 flags (12-byte head), then fuse data
};

// Flags of a data packet.
constexpr uint16_t kPofPacked = 1; // eight fuses a byte, the first in bit 0; else one byte a fuse
constexpr uint16_t kPofFillOnes = 2; // the first data packet fills the sub-level with 1, not 0

// The writer reads the fuses in blocks of this many.
constexpr uint32_t kPofBlockFuses = 1 << 19;

// Reflected CRC-16 with polynomial 0x8408 from 0xFFFF, no final complement.
uint16_t PofCrcUpdate(uint16_t crc, const uint8_t* data, size_t count);

// Reads the fuses into the store, its units taken as bits for the read. A header that is not a
// POF header shows 5151 and loads nothing; a packet that the file ends inside shows 5005 and ends
// the read, keeping the fuses already stored. False after either. Closes the handle.
bool ReadPofFile(int fd, FormatStore& store, FormatReport& report);

// Writes fuses first..last as a POF file at path, the store's units taken as bits: a unit range of
// a byte, word or double-word sub-level is written as the bits that make it up, as the reader
// reads them back. A set security fuse adds its packet (tag 5) after the device name.
bool WritePofFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                  FormatReport& report);
