// The data-file writers' and readers' store over one processor address space of the chip.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <cstdint>

class Chip;

// Units go through the chip's unit operations of the space, in runs that a 16-bit count carries;
// the space's units are its unit size wide. The fuse-map calls have nothing to act on here.
class CpuSpaceStore : public FormatStore {
public:
    CpuSpaceStore(Chip* chip, uint16_t space);

    unsigned UnitSize() const override;
    // The space's last address (its first address counts from 0, as a buffer's does).
    uint32_t LastUnit() const override;
    bool ReadUnits(uint8_t* dest, uint32_t unitAddress, uint32_t count) override;
    bool WriteUnits(const uint8_t* src, uint32_t unitAddress, uint32_t count) override;
    void Fill(uint32_t) override {}
    void SetSecurityFuse(bool) override {}
    bool SecurityFuse() const override { return false; }
    void UseBitUnits() override {}
    void RestoreUnit() override {}

private:
    Chip* chip_;
    uint16_t space_;
};
