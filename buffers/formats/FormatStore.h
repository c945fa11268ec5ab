// The sub-level that a data-file reader fills and a writer saves, seen as units at addresses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One extra frame of data that the driver adds to a HEX or S-record save.
struct StoreFrame {
    static constexpr size_t kDataBytes = 1024;
    uint16_t units = 0;       // number of units in the frame
    uint32_t unitAddress = 0; // unit address of the frame's first unit
    std::array<uint8_t, kDataBytes> data{};
};
using StoreFrameTable = std::array<StoreFrame, 16>;

// The readers and writers reach buffer memory only through this. Addresses are unit indexes of
// the area; a unit is 1 byte (bit and byte areas: a bit travels as one byte, 0 or 1), 2 (word)
// or 4 (double word), its bytes little-endian. Calls move whole runs, never single bytes.
class FormatStore {
public:
    virtual ~FormatStore() = default;

    // Bytes per unit: 1, 2 or 4.
    virtual unsigned UnitSize() const = 0;
    // Memory bytes / unit bytes - 1: the last unit of a byte, word or double-word area. A bit area
    // answers its memory bytes - 1, so a binary image never reads more bytes than the memory has.
    virtual uint32_t LastUnit() const = 0;
    // Units the sub-level can take (the bits of a bit area); LastUnit() + 1 unless a store knows better.
    virtual uint64_t UnitCount() const { return static_cast<uint64_t>(LastUnit()) + 1; }

    // Copies count units into dest. A part of the range that lies past the sub-level is
    // filled with zeros, and the answer is then false.
    virtual bool ReadUnits(uint8_t* dest, uint32_t unitAddress, uint32_t count) = 0;
    // Copies count units from src. False when the memory took fewer units than asked (the
    // chip's short-write flag); what fitted is written.
    virtual bool WriteUnits(const uint8_t* src, uint32_t unitAddress, uint32_t count) = 0;
    // Writes a run of bytes at a byte address: whole units through WriteUnits, and a unit that
    // the run covers only in part keeps its other bytes. False after any short write.
    virtual bool WriteBytes(const uint8_t* src, uint32_t byteAddress, uint32_t count);

    // Asks the driver to fill the table with its save frames; bindAreas first binds the
    // buffer's areas (the HEX writer asks so, the S-record writer does not). Answers the count
    // that the driver reported, which may exceed the table: callers use at most 16.
    virtual unsigned FillSaveFrames(StoreFrameTable& table, bool bindAreas);
};
