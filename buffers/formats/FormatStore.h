// The sub-level that a data-file reader fills and a writer saves, seen as units at addresses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One extra frame of data that the driver adds to a HEX or S-record save.
struct StoreFrame {
    static constexpr size_t kDataBytes = 1024;
    uint16_t units = 0;       // number of units in the frame
    uint32_t unitAddress = 0; // unit address of the frame's first unit
    std::array<uint8_t, kDataBytes> data{};
};
using StoreFrameTable = std::array<StoreFrame, 16>;

// What the fuse-map writers name in their headers.
struct StoreDescription {
    std::string programName; // the current programmer name
    std::string version;     // the program's version text
    std::string manufacturer;
    std::string device;
    std::string buffer;       // the buffer's name
    uint32_t chipStart = 0;   // the device's range in the sub-level, in units
    uint32_t chipEnd = 0;
};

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

    // The fuse-map formats (POF, JEDEC) address single fuses.
    // The last unit address the chip answers: of a bit area, its last bit.
    virtual uint32_t LastAddress() const { return LastUnit(); }
    // The last fuse of the area: its last unit, of a bit area its last bit, where LastAddress()
    // answers the last bit of the memory's last byte.
    virtual uint32_t LastFuse() const { return LastAddress(); }
    // The blank value of the area: an erased fuse is 1 where it is not 0.
    virtual uint32_t BlankValue() const { return 0; }
    // Fills the whole sub-level with value at the width of its unit (a bit area: every bit).
    virtual void Fill(uint32_t value) = 0;
    // The sub-level's security-fuse flag.
    virtual void SetSecurityFuse(bool on) = 0;
    virtual bool SecurityFuse() const = 0;
    virtual StoreDescription Describe() const { return {}; }
    // Fuses in bulk, packed eight a byte with the fuse at firstFuse in bit 0 of packed[0]. A fuse
    // is the unit at its address: 1 when the unit is not 0. Stores count fuses, each unit taking
    // its fuse's state (a unit wider than a byte in its first byte); fuses past LastAddress() are
    // not stored. False after a short write. The default goes through WriteUnits.
    virtual bool WriteFuseBits(const uint8_t* packed, uint64_t firstFuse, uint64_t count);
    // Reads count fuses into packed; the bits of its last byte past them are 0, and so are fuses
    // past the sub-level (the answer is then false). The default goes through ReadUnits.
    virtual bool ReadFuseBits(uint8_t* packed, uint64_t firstFuse, uint64_t count);
    // Takes the area's units as bits until RestoreUnit: every unit address is then a fuse number.
    virtual void UseBitUnits() = 0;
    virtual void RestoreUnit() = 0;
};

// Bit units for the lifetime of the scope.
class BitUnitScope {
public:
    explicit BitUnitScope(FormatStore& store) : store_(store) { store_.UseBitUnits(); }
    ~BitUnitScope() { store_.RestoreUnit(); }
    BitUnitScope(const BitUnitScope&) = delete;
    BitUnitScope& operator=(const BitUnitScope&) = delete;

private:
    FormatStore& store_;
};
