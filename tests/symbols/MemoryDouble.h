// An in-memory target for the symbol and evaluator tests: spaces of bytes, words or bits.
#pragma once

#include "symbols/TargetMemory.h"

#include <cctype>
#include <cstring>
#include <map>
#include <vector>

// Stands in for the target by keeping each address space as a byte vector in a map keyed by space
// code. Constructing one registers it as the current target memory and destroying it clears that
// registration, so two should not be alive at once. Addresses and counts arrive in units and are
// scaled by the space's unit size before the bounds check and the copy.
class MemoryDouble : public TargetMemory {
public:
    struct Space {
        // Bytes per address; must not be zero, because GetLastAddress divides by it.
        uint16_t unit = 1;
        std::vector<uint8_t> bytes;
        char letter = 0;
    };

    MemoryDouble() { SetTargetMemory(this); }
    ~MemoryDouble() override { SetTargetMemory(nullptr); }

    void AddSpace(uint16_t code, uint16_t unit, size_t bytes, char letter = 0)
    {
        // Replaces a space already under this code, so pointers taken earlier with At no longer
        // hold. The new bytes start as zero.
        spaces[code] = Space{unit, std::vector<uint8_t>(bytes), letter};
    }

    uint16_t GetUnitSize(uint16_t space) const override
    {
        auto it = spaces.find(space);
        return it == spaces.end() ? 0 : it->second.unit;
    }
    uint32_t GetLastAddress(uint16_t space) const override
    {
        auto it = spaces.find(space);
        if (it == spaces.end())
            return 0;
        // 16 bytes in units of 2 give 16 / 2 - 1 = 7.
        return static_cast<uint32_t>(it->second.bytes.size() / it->second.unit - 1);
    }
    bool ReadUnits(void* dst, uint32_t address, uint16_t count, uint16_t space) override
    {
        // Counted before the checks, so refused reads count too.
        ++reads;
        auto it = spaces.find(space);
        if (it == spaces.end() || failReads)
            return false;
        size_t off = static_cast<size_t>(address) * it->second.unit;
        size_t n = static_cast<size_t>(count) * it->second.unit;
        if (off + n > it->second.bytes.size())
            return false;
        std::memcpy(dst, it->second.bytes.data() + off, n);
        return true;
    }
    bool WriteUnits(const void* src, uint32_t address, uint16_t count, uint16_t space) override
    {
        ++writes;
        auto it = spaces.find(space);
        if (it == spaces.end())
            return false;
        size_t off = static_cast<size_t>(address) * it->second.unit;
        size_t n = static_cast<size_t>(count) * it->second.unit;
        if (off + n > it->second.bytes.size())
            return false;
        std::memcpy(it->second.bytes.data() + off, src, n);
        return true;
    }
    uint8_t GetAddrSpaceByLetter(char letter) const override
    {
        // The map is ordered by code, so the lowest matching code wins; spaces without a letter
        // are skipped.
        for (const auto& [code, s] : spaces)
            if (s.letter && std::toupper(static_cast<unsigned char>(s.letter)) ==
                                std::toupper(static_cast<unsigned char>(letter)))
                return static_cast<uint8_t>(code);
        return 0xFF;
    }

    // The offset is in bytes, not units: word 3 of a word space starts at byte 6.
    uint8_t* At(uint16_t space, uint32_t byteOffset) { return spaces[space].bytes.data() + byteOffset; }

    std::map<uint16_t, Space> spaces;
    bool failReads = false;
    int reads = 0;
    int writes = 0;
};
