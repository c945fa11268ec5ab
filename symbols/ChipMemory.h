// The chip object as the target memory of the symbols and the evaluator.
#pragma once

#include "symbols/TargetMemory.h"

// Forwards to the one chip (TheChip); without a chip every access fails.
class ChipMemory final : public TargetMemory {
public:
    uint16_t GetUnitSize(uint16_t space) const override;
    uint32_t GetLastAddress(uint16_t space) const override;
    bool ReadUnits(void* dst, uint32_t address, uint16_t count, uint16_t space) override;
    bool WriteUnits(const void* src, uint32_t address, uint16_t count, uint16_t space) override;
    bool IsAddressValid(uint16_t space, uint32_t address) const override;
    uint8_t GetAddrSpaceByLetter(char letter) const override;
    uint32_t GetCurrentPC() const override;
    void MarkAccessError() override;
};

// Start-up installs the chip as the target memory.
void InstallChipMemory();
