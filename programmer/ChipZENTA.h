// ChipZENTA: the programmer edition's chip: every address space is a buffer sub-level, and
// devices are selected through the driver library.
#pragma once

#include "programmer/Chip.h"

class SubLevel;

// A space's sub-level, its unit and its last address, looked up once for one access. Valid
// until buffers or sub-levels change, so never kept.
struct SpaceUnits {
    SubLevel* level = nullptr; // null when the id names no buffer or sub-level
    uint32_t unit = 1;         // BuffUnit of the sub-level (its unit field, not the shared area cell)
    uint32_t lastAddress = 0;  // what GetLastAddress answers for the space
};

class ChipZENTA : public Chip {
public:
    // Loads RES.DLL; without it the program ends (message 6498).
    ChipZENTA();
    // Frees the driver module of the current device and the .DEV stream.
    ~ChipZENTA() override;

    using Chip::GetSpaceLetter;
    void SelectDevice(const char* name) override;
    char GetSpaceLetter(uint16_t) override { return 'M'; }
    // The address and unit operations are final: the checked accesses below act exactly as
    // these do, and the scripts' address check relies on it, so no derived chip may differ.
    uint32_t GetLastAddress(uint16_t space) final;
    uint32_t GetFirstAddress(uint16_t) final { return 0; }
    bool IsAddressValid(uint32_t reserved, uint16_t space, uint32_t address) final;
    uint16_t CanSetFrequency() override { return 0; }
    void BeforeLoad() override;
    // Stops a running driver operation at its next progress step.
    void Stop() override;
    bool IsRunning() override;
    long double GetTimeCounter() override { return 0.0L; }
    bool SaveConfig(INIStream& options) override;
    bool LoadConfig(INIStream& options) override;
    void OnLanguageChanged() override;
    uint16_t GetUnitSize(uint16_t space) final;
    void ReadUnits(uint8_t* dst, uint32_t address, uint16_t count, uint16_t space) final;
    void WriteUnits(const uint8_t* src, uint32_t address, uint16_t count, uint16_t space) final;
    uint16_t GetSpaceCount() override;
    uint16_t CanAccessSfr() override { return 1; }
    bool SupportsDataBreaks() override { return false; }
    ChipZENTA* AsChipZENTA() override { return this; }

    // A checked access in one lookup: count units (none for 0) move at an address that the
    // space holds, which IsAddressValid accepts. False, with nothing done, when the space names
    // no sub-level or the address or the access's last unit lies past its last.
    bool ReadValidUnits(uint16_t space, uint32_t address, uint16_t count, uint8_t* dst);
    bool WriteValidUnits(uint16_t space, uint32_t address, uint16_t count, const uint8_t* src);

    // True when the constructor loaded RES.DLL.
    bool ResourcesLoaded() const { return resourcesLoaded_; }

private:
    // The unit operations over a space resolved once.
    static SpaceUnits Resolve(uint16_t space);
    void ReadUnitsOf(const SpaceUnits& space, uint8_t* dst, uint32_t address, uint16_t count);
    void WriteUnitsOf(const SpaceUnits& space, const uint8_t* src, uint32_t address, uint16_t count);

    bool resourcesLoaded_ = false;
};

// The sub-level of a space, null when the id names none (the system does no check here; an
// unchecked id from outside must not crash).
SubLevel* GetSubLevel(Chip* chip, uint16_t id);
// The factory the main window calls: makes the one chip and sets the global pointer.
Chip* CreateChipZENTA();
// Set by Stop while a driver operation runs; the chip's driver host answers a progress step
// with it. Cleared when the next driver operation starts (ChipDriverHost::OperationStarts).
bool ChipStopRequested();
void ClearChipStop();
// The help file base name: "ZENTA" or "ZENTA_R".
const std::string& ChipHelpFileBase();
// The termination task of the main window: a running driver operation is stopped, and a
// programming run is stopped as the operator's Stop stops it.
void TermStopChip();
