// The chip's unit operations as the symbols and the evaluator use them; the chip object implements it.
#pragma once

#include <cstdint>

// A space code is a buffer and sub-level id (buffer index * 4 + sub-level index). Addresses
// are unit indexes; a bit space gives one byte (0 or 1) per unit, other spaces the unit's
// bytes little-endian.
class TargetMemory {
public:
    virtual ~TargetMemory() = default;

    // Bytes per unit: 1 for bit and byte spaces, 2 word, 4 double word; 0 for no such space.
    virtual uint16_t GetUnitSize(uint16_t space) const = 0;
    virtual uint32_t GetLastAddress(uint16_t space) const = 0;
    // Both answer false for an access failure: no device, no such space or sub-level, a range
    // outside it, or a write that the memory took only in part. They never throw.
    virtual bool ReadUnits(void* dst, uint32_t address, uint16_t count, uint16_t space) = 0;
    virtual bool WriteUnits(const void* src, uint32_t address, uint16_t count, uint16_t space) = 0;

    virtual bool IsAddressValid(uint16_t space, uint32_t address) const
    {
        return GetUnitSize(space) != 0 && address <= GetLastAddress(space);
    }
    // The space whose one-letter mnemonic equals the letter without regard to case, or 0xFF.
    virtual uint8_t GetAddrSpaceByLetter(char /*letter*/) const { return 0xFF; }
    virtual uint32_t GetCurrentPC() const { return 0; }
    // An access refused before it reached the memory (outside the space): the memory keeps
    // its access flag as for a failure of its own.
    virtual void MarkAccessError() {}
};

inline constexpr uint8_t kNoSpace = 0xFF;

// Installed by the chip object; nullptr (no device) makes every access fail.
void SetTargetMemory(TargetMemory* memory);
TargetMemory* GetTargetMemory();
// The installed memory's space of that mnemonic letter, or 0xFF (also without a device).
uint8_t TargetSpaceByLetter(char letter);
