// The data-file readers' and writers' store over one sub-level of the chip's buffers.
#pragma once

#include "buffers/formats/FormatStore.h"
#include "drv/DrvRequest.h"

#include <array>
#include <cstdint>

class Chip;
struct DRIVER;

// A driver save frame whose 1024-byte data buffer lives exactly as long as the frame. It adds
// no field: the driver steps through a table of them as through its own records.
class ShellSaveFrame : public SaveFrame {
public:
    ShellSaveFrame();
    ~ShellSaveFrame();
    ShellSaveFrame(const ShellSaveFrame&) = delete;
    ShellSaveFrame& operator=(const ShellSaveFrame&) = delete;
};
static_assert(sizeof(ShellSaveFrame) == sizeof(SaveFrame));
using ShellSaveFrameTable = std::array<ShellSaveFrame, kSaveFrameCount>;

// Runs the current driver's SaveData for the sub-level of id on the worker thread. Answers
// the number of frames filled, never more than the table holds; 0 without a driver or while
// another programmer operation runs.
uint16_t RunDriverSaveData(uint16_t id, ShellSaveFrameTable& frames);
// The same for a given driver and sub-level index (the frame's neighbour hook).
uint16_t RunDriverSaveDataFor(DRIVER* driver, uint16_t subLevelIndex, SaveFrame* frames);
// Runs the current driver's LoadData on the worker thread; false when it could not run.
bool RunDriverLoadData();

// Units go through the chip's unit operations, in runs that a 16-bit count can carry. A
// store over an id that names no sub-level holds nothing: reads give zeros, writes take nothing.
class ChipFormatStore : public FormatStore {
public:
    ChipFormatStore(Chip* chip, uint16_t id);

    unsigned UnitSize() const override;
    uint32_t LastUnit() const override;
    // Units the chip can address in the sub-level (bits of a bit area).
    uint64_t UnitCount() const override;
    bool ReadUnits(uint8_t* dest, uint32_t unitAddress, uint32_t count) override;
    bool WriteUnits(const uint8_t* src, uint32_t unitAddress, uint32_t count) override;
    // A bit area (also one whose units are taken as bits) moves packed fuses to and from its
    // memory directly, in the layout the chip's unit calls keep: bit n in bit n mod 8 of byte n / 8.
    bool WriteFuseBits(const uint8_t* packed, uint64_t firstFuse, uint64_t count) override;
    bool ReadFuseBits(uint8_t* packed, uint64_t firstFuse, uint64_t count) override;
    unsigned FillSaveFrames(StoreFrameTable& table, bool bindAreas) override;
    uint32_t LastAddress() const override;
    uint32_t LastFuse() const override;
    uint32_t BlankValue() const override;
    void Fill(uint32_t value) override;
    void SetSecurityFuse(bool on) override;
    bool SecurityFuse() const override;
    StoreDescription Describe() const override;
    void UseBitUnits() override;
    void RestoreUnit() override;

private:
    Chip* chip_;
    uint16_t id_;
    uint32_t keptUnit_ = 0;
    bool bitUnits_ = false;
};
